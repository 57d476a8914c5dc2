// Scripted input: the file is checked whole with file, line and reason; events are applied at
// the start of their frame through the same doors as a real player's input.

#include "app/Script.h"

#include "engine/ui/Selectable.h"
#include "game/platform/ScriptHooks.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/game/ui/UITestSupport.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// Fixes the name and the screen size that the expected texts rely on: errors start with "s.jsonl:
// line N", and a y of 2000 is refused because the height is 1920.
engine::Result<Script> ParseScript(std::string_view text) { return Script::Parse(text, "s.jsonl", 1080, 1920); }

// The lines are deliberately out of order (frames 5, 2, 5, 30, 40, 60, 70, 45, 46), so the indexes
// below hold only if parsing sorts them to 2, 5, 5, 30, 40, 45, 46, 60, 70.
TEST(ScriptParseTest, ReadsEveryKindInFrameOrder) {
    // The layout of the text is part of the test: the first line ends in CRLF, the second is blank
    // and the last has no newline. The -2147483648 is the lowest value a 32-bit argument can hold.
    auto s = ParseScript(
        "{\"frame\": 5, \"pointer\": \"down\", \"x\": 540, \"y\": 1500}\r\n"
        "\n"
        "{\"frame\": 2, \"host\": \"ShowAwardVideoCallBack\", \"to\": \"Main\", \"text\": \"t\"}\n"
        "{\"frame\": 5, \"pointer\": \"up\"}\n"
        "{\"frame\": 30, \"click\": \"GameUI/Top/Btn_Skip\"}\n"
        "{\"frame\": 40, \"shoot\": {\"angle\": 90, \"strength\": 3.0}}\n"
        "{\"frame\": 60, \"back\": true}\n"
        "{\"frame\": 70, \"quit\": true}\n"
        "{\"frame\": 45, \"call\": \"showState\", \"args\": [\"incentive_ad_2\", -2147483648, true]}\n"
        "{\"frame\": 46, \"call\": \"closeBannerAD\"}");
    ASSERT_TRUE(s) << s.Error();
    const auto& e = s->Events();
    // An assertion rather than an expectation, since the indexing up to e[8] below would run past
    // the end of a shorter list.
    ASSERT_EQ(e.size(), 9u);
    EXPECT_EQ(e[0].kind, ScriptEvent::Kind::Host);
    EXPECT_EQ(e[0].line, 3u);
    EXPECT_EQ(e[0].message.to, "Main");
    EXPECT_EQ(e[0].message.text, "t");
    EXPECT_EQ(e[1].kind, ScriptEvent::Kind::Pointer);
    EXPECT_TRUE(e[1].hasPosition);
    EXPECT_EQ(e[2].action, engine::PointerAction::Up) << "same frame: file order";
    EXPECT_FALSE(e[2].hasPosition);
    EXPECT_EQ(e[3].screen, "GameUI");
    EXPECT_EQ(e[3].widget, "Top/Btn_Skip");
    EXPECT_FLOAT_EQ(e[4].angle, 90);
    EXPECT_FLOAT_EQ(e[4].strength, 3);
    EXPECT_EQ(e[5].kind, ScriptEvent::Kind::Call);
    EXPECT_EQ(e[5].method, "showState");
    EXPECT_EQ(e[5].args, (std::vector<engine::HostValue>{std::string("incentive_ad_2"), INT32_MIN, true}));
    // A call without "args" is accepted and gets an empty list.
    EXPECT_TRUE(e[6].args.empty());
    EXPECT_EQ(e[7].kind, ScriptEvent::Kind::Back);
    EXPECT_EQ(e[8].kind, ScriptEvent::Kind::Quit);
    // The highest frame of the script, not that of the last line in the file, which is 46.
    EXPECT_EQ(s->LastFrame(), 70u);
}

// One rejected line: its text without a newline, and a piece of the expected reason. The piece is
// searched for, so it need not be the whole message.
struct BadLine {
    const char* text;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadLine.
// Without it a failing case would be printed as raw bytes instead of its JSON.
void PrintTo(const BadLine& b, std::ostream* os) { *os << b.text; }

class ScriptBadLineTest : public ::testing::TestWithParam<BadLine> {};

// The good first line shows two things at once: lines are counted from 1, and a single bad line
// rejects the whole script, even when what came before it was valid.
TEST_P(ScriptBadLineTest, NamesTheFileTheLineAndTheReason) {
    // The bad line comes second, after a good one.
    auto s = ParseScript(std::string("{\"frame\": 1, \"back\": true}\n") + GetParam().text + "\n");
    ASSERT_FALSE(s);
    // rfind with position 0 tests for a prefix. No colon follows the 2, because a JSON syntax
    // error goes on with ", column" where the other reasons follow differently.
    EXPECT_EQ(s.Error().rfind(std::string("s.jsonl: line 2"), 0), 0u) << s.Error();
    EXPECT_NE(s.Error().find(GetParam().message), std::string::npos) << s.Error();
}

// Each entry runs as its own test, numbered by its place here. Apart from the fault it names, an
// entry should be valid, or another check may answer first. Limits are tried just outside the
// range: frame 0, x -1, and 2147483648, one more than a 32-bit integer holds. Argument indexes
// count from 0, so the 1.5 after "x" is reported as "args"[1].
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptBadLineTest,
    ::testing::Values(
        BadLine{"{\"frame\": 1, \"back\": tru}", "line 2, column"},
        BadLine{"[1]", "expected a JSON object"},
        BadLine{"{\"back\": true}", "\"frame\" is missing"},
        BadLine{"{\"frame\": 0, \"back\": true}", "\"frame\" must be a whole number from 1"},
        BadLine{"{\"frame\": -4, \"back\": true}", "\"frame\" must be a whole number from 1"},
        BadLine{"{\"frame\": 2.5, \"back\": true}", "\"frame\" must be a whole number from 1"},
        BadLine{"{\"frame\": 1000000000000, \"back\": true}", "\"frame\" must be from 1 to"},
        BadLine{"{\"frame\": 3}", "no action"},
        BadLine{"{\"frame\": 3, \"back\": true, \"quit\": true}", "one action per line"},
        BadLine{"{\"frame\": 3, \"back\": false}", "\"back\" must be true"},
        BadLine{"{\"frame\": 3, \"quit\": true, \"when\": 1}", "unknown key \"when\""},
        BadLine{"{\"frame\": 3, \"pointer\": \"press\", \"x\": 1, \"y\": 1}", "\"pointer\" must be \"down\", \"move\" or \"up\""},
        BadLine{"{\"frame\": 3, \"pointer\": \"down\"}", "pointer down needs \"x\" and \"y\""},
        BadLine{"{\"frame\": 3, \"pointer\": \"move\", \"x\": 5}", "\"x\" and \"y\" go together"},
        BadLine{"{\"frame\": 3, \"pointer\": \"down\", \"x\": \"5\", \"y\": 1}", "\"x\" must be a number of pixels"},
        BadLine{"{\"frame\": 3, \"pointer\": \"down\", \"x\": 5, \"y\": 2000}", "\"y\" 2000 is off the screen (0 to 1920)"},
        BadLine{"{\"frame\": 3, \"pointer\": \"down\", \"x\": -1, \"y\": 5}", "\"x\" -1 is off the screen"},
        BadLine{"{\"frame\": 3, \"click\": \"Btn_Skip\"}", "\"click\" must be \"Screen/Widget\""},
        BadLine{"{\"frame\": 3, \"click\": \"GameUI/\"}", "\"click\" must be \"Screen/Widget\""},
        BadLine{"{\"frame\": 3, \"shoot\": {\"angle\": 90}}", "shoot: \"strength\" is missing"},
        BadLine{"{\"frame\": 3, \"shoot\": {\"angle\": 90, \"strength\": 5}}", "shoot: \"strength\" must be a number from 0 to 4"},
        BadLine{"{\"frame\": 3, \"shoot\": {\"angle\": 90, \"strength\": 1, \"spin\": 2}}", "shoot: unknown key \"spin\""},
        BadLine{"{\"frame\": 3, \"shoot\": 90}", "\"shoot\" must be"},
        BadLine{"{\"frame\": 3, \"host\": \"\"}", "\"host\" must be a message name"},
        BadLine{"{\"frame\": 3, \"host\": \"X\", \"text\": 5}", "\"text\" must be a string"},
        BadLine{"{\"frame\": 3, \"host\": \"X\", \"to\": \"\"}", "\"to\" must be an object name"},
        BadLine{"{\"frame\": 3, \"call\": 5}", "\"call\" must be a host method name"},
        BadLine{"{\"frame\": 3, \"call\": \"\"}", "\"call\" must be a host method name"},
        BadLine{"{\"frame\": 3, \"call\": \"a\", \"args\": \"skip\"}", "\"args\" must be an array"},
        BadLine{"{\"frame\": 3, \"call\": \"a\", \"args\": [\"x\", 1.5]}",
                "\"args\"[1] must be a string, a 32-bit integer or a boolean"},
        BadLine{"{\"frame\": 3, \"call\": \"a\", \"args\": [2147483648]}", "\"args\"[0] must be a string, a 32-bit"},
        BadLine{"{\"frame\": 3, \"call\": \"a\", \"args\": [null]}", "\"args\"[0] must be"},
        BadLine{"{\"frame\": 3, \"call\": \"a\", \"text\": \"x\"}", "unknown key \"text\""},
        BadLine{"{\"frame\": 3, \"call\": \"a\", \"host\": \"b\"}", "one action per line"}));

// A runner over an engine with a screen "TestUI" holding two buttons, one partly covered by an
// image that takes hits.
class ScriptRunnerTest : public ui_test::UITest {
protected:
    // Cover shares the position of Btn_Covered and comes later among the siblings, so it lies on
    // top. It is only 50 by 50 against 200 by 100, but that is enough to take a tap at the centre.
    // Btn_Ok sits one level down, inside Row, so that finding it by its bare name means searching
    // deeper than the screen's direct children.
    ScriptRunnerTest() {
        WriteLayout("TestUI", ui_test::ScreenJson("TestUI", "UIBase", R"(
            {"name": "Row", "components": [{"type": "RectTransform", "Anchor": "Stretch", "SizeDelta": [0, 0]}],
             "children": [
              {"name": "Btn_Ok", "components": [{"type": "RectTransform", "AnchoredPosition": [0, -300], "SizeDelta": [200, 100]},
                                                {"type": "Image"}, {"type": "Button"}]}]},
            {"name": "Btn_Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
            {"name": "Btn_Covered", "components": [{"type": "RectTransform", "AnchoredPosition": [0, 300], "SizeDelta": [200, 100]},
                                                   {"type": "Image"}, {"type": "Button"}]},
            {"name": "Cover", "components": [{"type": "RectTransform", "AnchoredPosition": [0, 300], "SizeDelta": [50, 50]},
                                             {"type": "Image"}]})"));
        manager = MakeManager({"TestUI"});
        manager->Open("TestUI");
    }

    // Pass only text that parses: a function returning a value cannot use a fatal assertion, so a
    // failed parse is reported here but does not stop the code. The runner keeps a callback into
    // this fixture and must not outlive it.
    ScriptRunner Runner(std::string_view text) {
        auto s = ParseScript(text);
        EXPECT_TRUE(s) << s.Error();
        return ScriptRunner(std::move(s.Value()), *engine, [this](const std::string& l) { errors.push_back(l); });
    }
    // Runs frames first..last with the runner feeding each.
    void Play(ScriptRunner& r, std::uint64_t first, std::uint64_t last) {
        // Both ends are included. The frame number comes from the caller, so a test that plays in
        // stages must carry on from where it stopped, as with 1 to 1 and then 2 to 2.
        for (std::uint64_t f = first; f <= last; ++f) {
            // Must come before RunFrame, so that the engine handles the input in the very frame
            // the script names.
            r.BeforeFrame(f);
            engine->RunFrame(testing_support::kFrame);
        }
    }
    // Unlike a script's click, this needs the full path below the screen, such as "Row/Btn_Ok".
    // The result is used unchecked, so the path must exist.
    engine::Button* ButtonOf(std::string_view path) {
        return Scene().FindIncludingInactive(std::string("Main/Canvas/TestUI/") + std::string(path))->GetComponent<engine::Button>();
    }

    UIManager* manager = nullptr;
    // One line for each skipped event, in the order they happened. All runners of a test add to
    // the same list.
    std::vector<std::string> errors;
};

// A click is spread over two frames, the press in its own frame and the release in the next. The
// test stops after frame 1 and again after frame 2 to see each half.
TEST_F(ScriptRunnerTest, ClickTapsTheWidgetCentreThroughTheEventSystem) {
    int ok = 0, covered = 0;
    ButtonOf("Row/Btn_Ok")->onClick.Subscribe([&] { ++ok; });
    ButtonOf("Btn_Covered")->onClick.Subscribe([&] { ++covered; });
    ScriptRunner r = Runner("{\"frame\": 1, \"click\": \"TestUI/Btn_Ok\"}\n"
                            "{\"frame\": 5, \"click\": \"TestUI/Btn_Covered\"}\n");
    EXPECT_EQ(r.LastFrame(), 5u);
    Play(r, 1, 1);
    EXPECT_TRUE(engine->GetInput().GetMouseButtonDown());
    EXPECT_EQ(ok, 0) << "a tap clicks on release";
    // The pending release belongs to frame 2, which is before the click at frame 5, so the end of
    // the script does not move.
    EXPECT_EQ(r.LastFrame(), 5u);
    Play(r, 2, 2);
    EXPECT_EQ(ok, 1);
    const engine::Vector2 centre = ButtonOf("Row/Btn_Ok")->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    EXPECT_EQ(engine->GetInput().MousePosition(), centre);
    // Covers the second click's press at frame 5 and its release at frame 6, with frames to spare.
    Play(r, 3, 8);
    EXPECT_EQ(covered, 0) << "the image on top took the tap, as it would a finger's";
    // A tap that lands on another widget is not an error. The message after << is evaluated only
    // on failure, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// All three clicks fall in frame 1, so this also shows that one skipped event does not keep the
// later ones from being tried.
TEST_F(ScriptRunnerTest, UnknownOrInactiveWidgetsAreErrorLinesAndSkipped) {
    ScriptRunner r = Runner("{\"frame\": 1, \"click\": \"TestUI/Btn_Hidden\"}\n"
                            "{\"frame\": 1, \"click\": \"TestUI/Btn_None\"}\n"
                            "{\"frame\": 1, \"click\": \"NoUI/Btn_Ok\"}\n");
    Play(r, 1, 2);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "s.jsonl: line 1: click: the widget \"TestUI/Btn_Hidden\" is not active; skipped");
    EXPECT_EQ(errors[1], "s.jsonl: line 2: click: no widget \"Btn_None\" in the screen \"TestUI\"; skipped");
    EXPECT_EQ(errors[2], "s.jsonl: line 3: click: no screen \"NoUI\"; skipped");
    // A skipped click must leave no press behind, or the pointer would stay down for the rest of
    // the script.
    EXPECT_FALSE(engine->GetInput().GetMouseButton());
}

TEST_F(ScriptRunnerTest, ClickFallsBackToARootObjectWhenNoScreenHasTheName) {
    // A root with its own canvas above the game's, like the desktop host's "HostAd".
    engine::SceneObject* overlay = ui_test::MakeCanvas(*engine, "Overlay");
    overlay->GetComponent<engine::Canvas>()->SetSortOrder(10);
    engine::SceneObject* panel = ui_test::MakeWidget(*engine, overlay, "Panel", {0, 0}, {400, 400}, false);
    // The button is a child of the panel, not of the root, so the script can reach it both by its
    // bare name and by its path through Panel.
    engine::SceneObject* btn = ui_test::MakeWidget(*engine, panel, "Btn_Close", {100, 100}, {100, 100});
    int closed = 0;
    btn->AddComponent<engine::Button>()->onClick.Subscribe([&] { ++closed; });
    // The clicks are two frames apart, which gives each one room for its release before the next
    // press.
    ScriptRunner r = Runner("{\"frame\": 1, \"click\": \"Overlay/Btn_Close\"}\n"
                            "{\"frame\": 3, \"click\": \"Overlay/Panel/Btn_Close\"}\n"
                            "{\"frame\": 5, \"click\": \"Overlay/Btn_Open\"}\n");
    Play(r, 1, 6);
    EXPECT_EQ(closed, 2);
    // The root object stands in for the screen in the message too, so the wording is the same as
    // for a real screen.
    EXPECT_EQ(errors, std::vector<std::string>{"s.jsonl: line 3: click: no widget \"Btn_Open\" in the screen \"Overlay\"; skipped"});
}

TEST_F(ScriptRunnerTest, CallGoesToTheHostCallerOrElseStraightToTheHost) {
    // Notes each call as name and argument count, such as "showRewardVideoAD/1", then passes it on
    // so the answer is still that of FakeHost.
    struct RecordingHost : ui_test::FakeHost {
        std::vector<std::string> calls;
        engine::HostValue Call(std::string_view method, const std::vector<engine::HostValue>& args) override {
            calls.push_back(std::string(method) + "/" + std::to_string(args.size()));
            return FakeHost::Call(method, args);
        }
    };
    auto owned = std::make_unique<RecordingHost>();
    // Taken before the move below, after which the engine owns the host and the unique_ptr is
    // empty.
    RecordingHost* recording = owned.get();
    engine->SetHost(std::move(owned));
    ScriptRunner direct = Runner("{\"frame\": 1, \"call\": \"showRewardVideoAD\", \"args\": [\"skip\"]}");
    Play(direct, 1, 1);
    EXPECT_EQ(recording->calls, std::vector<std::string>{"showRewardVideoAD/1"});

    std::vector<std::string> queued;
    ScriptRunner viaCaller = Runner("{\"frame\": 2, \"call\": \"closeBannerAD\"}");
    // Once a caller is set it replaces the direct route: the call lands in the queue, and the host
    // is not called by the runner as well.
    viaCaller.SetHostCaller([&](std::string method, std::vector<engine::HostValue> args) {
        queued.push_back(method + "/" + std::to_string(args.size()));
    });
    Play(viaCaller, 2, 2);
    EXPECT_EQ(queued, std::vector<std::string>{"closeBannerAD/0"});
    // Still the single call of the first runner.
    EXPECT_EQ(recording->calls.size(), 1u);
}

// Script positions count y down from the top, the engine's count up from the bottom. On a screen
// 1920 high, y 1500 becomes 1920 - 1500 = 420, and 1700 becomes 220. The "up" has no position and
// so keeps 220.
TEST_F(ScriptRunnerTest, PointerPositionsAreTopLeftAndUpStaysWhereThePointerIs) {
    ScriptRunner r = Runner("{\"frame\": 2, \"pointer\": \"down\", \"x\": 100, \"y\": 1500}\n"
                            "{\"frame\": 3, \"pointer\": \"move\", \"x\": 100, \"y\": 1700}\n"
                            "{\"frame\": 4, \"pointer\": \"up\"}\n");
    Play(r, 1, 2);
    EXPECT_TRUE(engine->GetInput().GetMouseButtonDown());
    EXPECT_EQ(engine->GetInput().MousePosition(), engine::Vector2(100, 420));
    Play(r, 3, 4);
    EXPECT_TRUE(engine->GetInput().GetMouseButtonUp());
    EXPECT_EQ(engine->GetInput().MousePosition(), engine::Vector2(100, 220));
}

// Goes through three states of the Shoot hook in order: not set, returning a drag, and refusing.
// The first part depends on the hook still being unset, so it has to run before the assignment
// below.
TEST_F(ScriptRunnerTest, ShootWithoutABallIsAnErrorAndWithOneIsItsDrag) {
    ScriptRunner r = Runner("{\"frame\": 1, \"shoot\": {\"angle\": 90, \"strength\": 3}}\n"
                            "{\"frame\": 10, \"shoot\": {\"angle\": 45, \"strength\": 2.5}}\n");
    Play(r, 1, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "s.jsonl: line 1: shoot is not available: no player ball in this scene; skipped");

    float gotAngle = 0, gotStrength = 0;
    // The hook holds references to the two locals above, so it must not be called once they are
    // gone. It is replaced further down by one that captures nothing.
    ScriptHooks::Instance().Shoot = [&](float angle, float strength) {
        gotAngle = angle;
        gotStrength = strength;
        // Wraps each step as a function to be called for its event, since the hook hands back
        // functions rather than finished pointer events.
        auto at = [](engine::PointerAction a, engine::Vector2 p) -> ScriptHooks::ScriptedPointer {
            return [a, p] { return engine::PointerEvent{a, p}; };
        };
        return std::vector<ScriptHooks::ScriptedPointer>{at(engine::PointerAction::Down, {500, 500}),
                                                         at(engine::PointerAction::Move, {500, 400}),
                                                         at(engine::PointerAction::Up, {500, 300})};
    };
    Play(r, 2, 10);
    EXPECT_FLOAT_EQ(gotAngle, 45);
    EXPECT_FLOAT_EQ(gotStrength, 2.5f);
    EXPECT_TRUE(engine->GetInput().GetMouseButtonDown());
    // The three steps take one frame each from frame 10 on, so the script's end grows from 10 to
    // 12. A run stopped at the old value would leave the pointer held down.
    EXPECT_EQ(r.LastFrame(), 12u) << "the drag's release is still to come";
    Play(r, 11, 11);
    EXPECT_EQ(engine->GetInput().MousePosition(), engine::Vector2(500, 400));
    Play(r, 12, 12);
    EXPECT_TRUE(engine->GetInput().GetMouseButtonUp());

    // A refusal by the hook is reported with its own reason, between "shoot: " and "; skipped",
    // and is worded differently from a hook that is not set.
    ScriptHooks::Instance().Shoot = [](float, float) {
        return engine::Result<std::vector<ScriptHooks::ScriptedPointer>>::Fail("the ball is in flight");
    };
    ScriptRunner again = Runner("{\"frame\": 13, \"shoot\": {\"angle\": 0, \"strength\": 1}}");
    Play(again, 13, 13);
    EXPECT_EQ(errors.back(), "s.jsonl: line 1: shoot: the ball is in flight; skipped");
}

TEST_F(ScriptRunnerTest, HostBackAndQuitGoThroughTheirDoors) {
    // Stands in for the object that receives host messages, keeping each one as "name:text".
    struct Listener : engine::Component {
        using Component::Component;
        std::vector<std::string> got;
        void OnMessage(std::string_view m, std::string_view t) override { got.push_back(std::string(m) + ":" + std::string(t)); }
    };
    // The host line of the script names no "to", so this object's name is what shows where such a
    // message goes by default.
    auto* listener = Scene().CreateObject("InlandSdk")->AddComponent<Listener>();
    ScriptRunner r = Runner("{\"frame\": 2, \"host\": \"GotoMarketCallBack\", \"text\": \"ok\"}\n"
                            "{\"frame\": 3, \"back\": true}\n"
                            "{\"frame\": 4, \"quit\": true}\n");
    Play(r, 1, 2);
    EXPECT_EQ(listener->got, std::vector<std::string>{"GotoMarketCallBack:ok"}) << "delivered in its own frame";
    // Played one frame at a time, so that back can be seen on its own, before the quit of frame 4
    // is asked for.
    Play(r, 3, 3);
    EXPECT_TRUE(engine->GetInput().BackPressed());
    EXPECT_FALSE(engine->QuitRequested());
    Play(r, 4, 4);
    EXPECT_TRUE(engine->QuitRequested());
}

}  // namespace
