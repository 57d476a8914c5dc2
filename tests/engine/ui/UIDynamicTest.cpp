// The recycling list: scrolled through every record it keeps only its window of cells alive,
// each showing its own record once; count changes, drags with inertia and elastic ends, the
// wheel, scrolling an item into sight, and layouts it cannot use.

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIDynamic.h"
#include "engine/ui/UIDynamicAnim.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>

using engine::PointerAction;
using engine::UIDynamic;
using engine::Vector2;
using testing_support::EngineTest;

namespace {

// Drives a recycling list inside a scroll rect and checks which cells exist after each kind of
// movement. The fixture builds the canvas, view, content and list, and its callbacks note which
// record was put in which cell. Tests then move the content by position, pointer, wheel or a timed
// request, and ExpectWindow compares the list's cells, the noted records and the view's rectangle.
// Two tests work differently: one loads the list from JSON layouts and reads the log, the other
// passes values that the setters must refuse.
constexpr char kCellJson[] = R"({"name": "Cell", "components": [{"type": "RectTransform", "SizeDelta": [180, 180]}, {"type": "Image"}]})";

// One list layout to test. A line is a row in a vertical list and a column in a sideways one;
// perLine is the number of cells in it, and viewCount is the number of lines kept alive, not of
// cells. With 3 a line and 5 lines kept, at most 15 cells exist.
struct ListShape {
    const char* what;
    UIDynamic::Arrangement arrangement;
    int perLine;
    int count;
    int viewCount;
};

class UIDynamicTest : public EngineTest {
protected:
    // A 600 x 800 view at (100, 100) with the list on it; the content hangs from the view's
    // top-left corner.
    // A fresh engine with the list of `shape` on it (one shape after another in a test).
    void Rebuild(const ListShape& shape) {
        // Replacing the engine leaves the fixture's raw pointers stale until Build assigns them
        // again. The notes in shown are dropped as well, because object indices from the old scene
        // may turn up again in the new one.
        engine = std::make_unique<engine::Engine>();
        engine->GetLog().SetSink({});
        shown.clear();
        Build(shape);
    }
    // Everything is configured before Init, which comes last so that the first fill already sees
    // the sizes, the template and both callbacks. A failed ASSERT leaves only this function, so
    // the calling test carries on with a half-built list.
    void Build(const ListShape& shape) {
        canvas = ui_test::MakeCanvas(*engine);
        view = ui_test::MakeWidget(*engine, canvas, "View", {100, 100}, {600, 800});
        view->AddComponent<engine::RectMask>();
        scroll = view->AddComponent<engine::ScrollRect>();
        const bool vertical = shape.arrangement == UIDynamic::Arrangement::Vertical;
        scroll->SetVertical(vertical);
        scroll->SetHorizontal(!vertical);
        scroll->SetMovementType(engine::ScrollMovement::Elastic);
        engine::SceneObject* c = Scene().CreateObject("Content", view);
        content = c->AddComponent<engine::RectTransform>();
        // With anchor and pivot both at the top-left corner, the anchored position is (0, 0) at
        // the start of the list. Along and the rectangle arithmetic in ExpectWindow depend on
        // this.
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetSizeDelta({600, 800});
        scroll->SetContent(content);
        list = view->AddComponent<UIDynamic>();
        list->SetArrangement(shape.arrangement);
        ASSERT_TRUE(list->SetMaxPerLine(shape.perLine));
        ASSERT_TRUE(list->SetCellSize(180, 180));
        // 10 between columns and 20 between rows. With 180 square cells, a vertical list advances
        // 200 a line and a sideways one 190. An 800 high view can then touch at most 5 rows, which
        // is why 5 kept lines are enough.
        ASSERT_TRUE(list->SetSpacing(10, 20));
        ASSERT_TRUE(list->SetViewCount(shape.viewCount));
        list->SetScrollRect(scroll);
        list->SetContent(content);
        auto prefab = engine::Prefab::Parse(kCellJson, "test cell");
        ASSERT_TRUE(prefab);
        list->SetItemPrefab(std::make_shared<engine::Prefab>(std::move(prefab.Value())));
        // Cells are reused, so the note is keyed by the cell's object index and overwritten when
        // the cell takes another record.
        list->UpdateItem = [this](engine::SceneObject& cell, int index) { shown[cell.Id().index] = index; ++updates; };
        // Must be given the same index as the last update of that cell. Erasing the note lets a
        // test see from an empty map that no cell is still in use.
        list->CollectItem = [this](engine::SceneObject& cell, int index) {
            EXPECT_EQ(shown[cell.Id().index], index) << "collected with the record it showed";
            shown.erase(cell.Id().index);
        };
        list->Init(shape.count);
    }

    // What must hold after every move: the window [F * perLine, (F + viewCount) * perLine) of
    // cells, each at its place showing its own record, none twice, nothing more made; every
    // record whose place lies in the view has its cell.
    void ExpectWindow(const ListShape& s, const std::string& where) {
        SCOPED_TRACE(where);
        const int first = list->GetCurScrollPerLineIndex();
        // The two accessors must agree after a move.
        EXPECT_EQ(first, list->CurScrollPerLineIndex());
        const int from = first * s.perLine;
        const int to = std::min((first + s.viewCount) * s.perLine, list->DataCount());
        std::set<int> seen;
        for (const auto& ref : list->ListItem()) {
            engine::UIDynamicItem* cell = ref.Get();
            ASSERT_TRUE(cell);
            EXPECT_TRUE(cell->GetObject().ActiveSelf());
            // insert reports false for an index already present. This has to be checked here,
            // because the set comparison below would hide a duplicate.
            EXPECT_TRUE(seen.insert(cell->DataIndex).second) << "record " << cell->DataIndex << " shown twice";
            EXPECT_EQ(shown[cell->GetObject().Id().index], cell->DataIndex) << "the owner filled it with its record";
            EXPECT_EQ(cell->GetComponent<engine::RectTransform>()->AnchoredPosition(), list->GetLocalPositionByIndex(cell->DataIndex));
            // Object names are the record index padded to five digits, so record 19 is "00019".
            EXPECT_EQ(cell->GetObject().Name(), fmt::format("{:05d}", cell->DataIndex));
        }
        std::set<int> window;
        // With no records, to is 0 and the expected window is empty, so the same check serves an
        // emptied list.
        for (int i = from; i < to; ++i) window.insert(i);
        EXPECT_EQ(seen, window);
        const std::size_t cap = static_cast<std::size_t>(s.viewCount * s.perLine);
        EXPECT_LE(content->GetObject().ChildCount(), cap) << "only the window's cells are ever made";
        EXPECT_EQ(static_cast<std::size_t>(list->CreatedCount()), content->GetObject().ChildCount());
        // Parked cells stay children of the content, so the cells in use and the parked ones
        // together must account for each child.
        EXPECT_EQ(list->ListItem().size() + list->ParkedCount(), content->GetObject().ChildCount());
        // Every record whose place overlaps the view has a cell.
        const engine::Rect viewRect = view->GetComponent<engine::RectTransform>()->WorldRect();
        const engine::Rect contentRect = content->WorldRect();
        for (int i = 0; i < list->DataCount(); ++i) {
            const Vector2 at = list->GetLocalPositionByIndex(i);
            // The vertical axis points up and a place is measured from the content's top-left
            // corner, while a Rect starts at its lower edge. The cell height is therefore
            // subtracted: a place at -200 with height 180 covers 200 to 380 below the content's
            // top.
            const engine::Rect cell{contentRect.x + at.x, contentRect.y + contentRect.height + at.y - list->CellHeight(),
                                    list->CellWidth(), list->CellHeight()};
            // Strict comparisons: a cell that only touches the view's edge does not count as
            // visible and needs no cell object.
            const bool visible = cell.x < viewRect.x + viewRect.width && cell.x + cell.width > viewRect.x &&
                                 cell.y < viewRect.y + viewRect.height && cell.y + cell.height > viewRect.y;
            if (visible) {
                EXPECT_TRUE(list->IsExistDataByDataIndex(i)) << "record " << i << " is in sight without a cell";
            }
        }
    }

    // Scroll position along the list, 0 at its start.
    float Along() const {
        // A vertical list moves its content up, so y grows. A sideways list moves it left, so x
        // falls and is negated. Tests can then compare positions the same way for both directions.
        return list->GetArrangement() == UIDynamic::Arrangement::Vertical ? content->AnchoredPosition().y
                                                                          : -content->AnchoredPosition().x;
    }

    // The scene owns these objects; the fixture only points at them, and they are valid only while
    // the current engine lives.
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* view = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    UIDynamic* list = nullptr;
    std::map<std::uint32_t, int> shown;  // cell object -> record the owner put in it
    // Never reset, not even by Rebuild, so tests compare differences and not totals.
    int updates = 0;
};

// 20 lines, so the content is 20 * 180 + 19 * 20 = 3980 high and can scroll 3180 past the 800
// view.
constexpr ListShape kGrid{"grid of 60, 3 a line", UIDynamic::Arrangement::Vertical, 3, 60, 5};

TEST_F(UIDynamicTest, ScrollingThroughEveryRecordKeepsOnlyTheWindowAlive) {
    const ListShape shapes[] = {
        kGrid,
        {"23 records, 4 a line, 5 lines kept", UIDynamic::Arrangement::Vertical, 4, 23, 5},
        {"one column", UIDynamic::Arrangement::Vertical, 1, 40, 6},
        {"sideways, 2 rows", UIDynamic::Arrangement::Horizontal, 2, 31, 5},
        {"fewer records than the window", UIDynamic::Arrangement::Vertical, 3, 7, 5},
    };
    for (const ListShape& s : shapes) {
        SCOPED_TRACE(s.what);
        Rebuild(s);
        ExpectWindow(s, "at the start");
        const bool vertical = s.arrangement == UIDynamic::Arrangement::Vertical;
        const int steps = 97;  // not a multiple of the pitch: lands between lines too
        // The first pass goes from start to end and the second comes back, so lines are recycled
        // at both edges of the window.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i <= steps; ++i) {
                float t = static_cast<float>(i) / steps;
                if (pass == 1) t = 1 - t;
                // A normalised y of 1 is the top of the content, hence 1 - t for a vertical list.
                // Sideways, x grows from the start and t is used as it is.
                scroll->SetNormalizedPosition(vertical ? Vector2{0, 1 - t} : Vector2{t, 0});
                ExpectWindow(s, fmt::format("pass {} step {}", pass, i));
            }
        EXPECT_EQ(Along(), 0.0f);
    }
}

TEST_F(UIDynamicTest, TheRecordCountCanShrinkGrowAndEmpty) {
    Build(kGrid);
    const int lines = 20;
    EXPECT_FLOAT_EQ(content->SizeDelta().y, lines * 180.0f + (lines - 1) * 20.0f);
    EXPECT_FLOAT_EQ(list->MaxAnchorPos(), lines * 180.0f + (lines - 1) * 20.0f - 800);
    scroll->SetNormalizedPosition({0, 0});  // the last line
    ExpectWindow(kGrid, "at the end");

    // 10 records make 4 lines, 4 * 180 + 3 * 20 = 780 high. That fits in the 800 view, so the
    // furthest position is 0 and the list has to come back from 3180.
    list->Init(10);  // shorter than the view scrolled so far: pulled back
    EXPECT_EQ(list->DataCount(), 10);
    EXPECT_FLOAT_EQ(list->MaxAnchorPos(), 4 * 180.0f + 3 * 20.0f > 800 ? 4 * 180.0f + 3 * 20.0f - 800 : 0);
    EXPECT_LE(Along(), list->MaxAnchorPos());
    ExpectWindow(kGrid, "shrunk to 10");

    list->Init(0);
    EXPECT_TRUE(list->ListItem().empty());
    EXPECT_EQ(list->MaxAnchorPos(), 0.0f);
    EXPECT_TRUE(shown.empty()) << "every cell collected";
    ExpectWindow(kGrid, "empty");

    const int before = updates;
    list->Init(60);
    ExpectWindow(kGrid, "grown back to 60");
    EXPECT_EQ(updates - before, 15) << "the window filled again from parked cells";
    // 5 lines of 3 were made at the first fill. The count must still be 15 after emptying and
    // refilling, which shows that parked cells were used again.
    EXPECT_EQ(list->CreatedCount(), 15);

    // A rebuild with the same count updates the cells it keeps.
    const int again = updates;
    list->Init(60);
    EXPECT_EQ(updates - again, 15);
    ExpectWindow(kGrid, "rebuilt");
}

TEST_F(UIDynamicTest, AFlingCoastsThenSpringsBackFromTheEnds) {
    Build(kGrid);
    auto& input = engine->GetInput();
    // Presses at the middle of the view and moves in six equal steps with a frame after each, so
    // that the drag has a speed when it is let go. For 300 that is 50 units a frame. The release
    // repeats the last position and adds no movement of its own.
    const auto fling = [&](float dy) {
        input.QueuePointer(PointerAction::Down, {400, 500});
        RunFrames(1);
        for (int i = 1; i <= 6; ++i) {
            input.QueuePointer(PointerAction::Move, {400, 500 + dy * static_cast<float>(i) / 6});
            RunFrames(1);
        }
        input.QueuePointer(PointerAction::Up, {400, 500 + dy});
        RunFrames(1);
    };
    // Upwards and fast: the list coasts well past what the finger moved.
    fling(300);
    const float released = Along();
    RunFrames(10);
    EXPECT_GT(Along(), released) << "inertia carries on";
    RunSeconds(4);
    // Exactly zero, so the speed must be cut off at some point and not just fade towards nothing.
    EXPECT_EQ(scroll->Velocity(), Vector2(0, 0)) << "comes to rest";
    EXPECT_GE(Along(), 0.0f);
    EXPECT_LE(Along(), list->MaxAnchorPos());
    ExpectWindow(kGrid, "after the fling");

    // Hard at the end: it overshoots, then rests exactly on the end.
    float furthest = 0;
    // Repeats because one fling need not reach the end. Six is a ceiling that keeps the test
    // finite if the list stops moving.
    for (int n = 0; n < 6 && Along() < list->MaxAnchorPos(); ++n) {
        fling(600);
        for (int f = 0; f < 120; ++f) {
            RunFrames(1);
            // Sampled each frame, as the overshoot is brief and would be gone by the time the list
            // has settled.
            furthest = std::max(furthest, Along());
        }
    }
    EXPECT_GT(furthest, list->MaxAnchorPos()) << "an elastic end gives";
    RunSeconds(2);
    // The position gets a small tolerance for float rounding, but the overshoot reported below
    // must be exactly zero.
    EXPECT_NEAR(Along(), list->MaxAnchorPos(), 1e-3f);
    EXPECT_EQ(scroll->Overshoot(), Vector2(0, 0));
    ExpectWindow(kGrid, "rested on the end");

}

TEST_F(UIDynamicTest, PulledPastTheStartItGivesLikeARubberBandAndSpringsBack) {
    const ListShape shapes[] = {kGrid, {"sideways", UIDynamic::Arrangement::Horizontal, 2, 31, 5}};
    for (const ListShape& s : shapes) {
        SCOPED_TRACE(s.what);
        Rebuild(s);
        auto& input = engine->GetInput();
        // Down the screen for a vertical list, to the right for a sideways one: towards the start.
        const Vector2 pull = s.arrangement == UIDynamic::Arrangement::Vertical ? Vector2{0, -40} : Vector2{40, 0};
        input.QueuePointer(PointerAction::Down, {300, 600});
        RunFrames(1);
        for (int i = 1; i <= 10; ++i) {
            input.QueuePointer(PointerAction::Move, Vector2{300, 600} + pull * static_cast<float>(i));
            RunFrames(1);
        }
        EXPECT_LT(Along(), -20.0f) << "follows the pull a little";
        EXPECT_GT(Along(), -400.0f) << "less than the finger went";
        // The first line has to stay at 0 while the position is negative. An index of -1 would
        // make ExpectWindow look for records that do not exist.
        ExpectWindow(s, "pulled past the start");
        input.QueuePointer(PointerAction::Up, Vector2{300, 600} + pull * 10.0f);
        RunSeconds(1);
        EXPECT_NEAR(Along(), 0.0f, 1e-3f);
        EXPECT_EQ(scroll->Velocity(), Vector2(0, 0));
    }
}

TEST_F(UIDynamicTest, TheWheelScrollsTheListUnderThePointer) {
    const ListShape shapes[] = {
        kGrid, {"sideways: the ordinary wheel scrolls it", UIDynamic::Arrangement::Horizontal, 2, 31, 5}};
    for (const ListShape& s : shapes) {
        SCOPED_TRACE(s.what);
        Rebuild(s);
        auto& input = engine->GetInput();
        input.QueueWheel({0, -1}, {400, 500});  // towards the user: further down the list
        RunFrames(1);
        EXPECT_FLOAT_EQ(Along(), scroll->ScrollSensitivity());
        // Two turns back after one forward would end one turn before the start. The wheel has to
        // stop at 0 even though the list is elastic, unlike a drag.
        input.QueueWheel({0, 2}, {400, 500});
        RunFrames(1);
        EXPECT_FLOAT_EQ(Along(), 0.0f) << "never past the start";
        // The view spans 100 to 700 across and 100 to 900 up, so this point is outside it both
        // ways.
        input.QueueWheel({0, -1}, {900, 1500});  // not over the list
        RunFrames(1);
        EXPECT_FLOAT_EQ(Along(), 0.0f);
        for (int i = 0; i < 100; ++i) {
            input.QueueWheel({0, -1}, {400, 500});
            RunFrames(1);
        }
        // Along already counts upwards in both directions; fabs lets the comparison hold whichever
        // sign the limit carries for a sideways list.
        EXPECT_FLOAT_EQ(Along(), std::fabs(list->MaxAnchorPos())) << "never past the end";
        ExpectWindow(s, "wheeled to the end");
        // A NaN that reached the position would stay there, since ordinary limit comparisons with
        // NaN are false and later sums remain NaN.
        input.QueueWheel({0, std::nanf("")}, {400, 500});
        RunFrames(1);
        EXPECT_FLOAT_EQ(Along(), std::fabs(list->MaxAnchorPos())) << "a broken turn is dropped";
    }
}

TEST_F(UIDynamicTest, ScrollingAnItemIntoSightLandsOnIt) {
    const ListShape shapes[] = {kGrid, {"sideways", UIDynamic::Arrangement::Horizontal, 2, 31, 5}};
    for (const ListShape& s : shapes) {
        SCOPED_TRACE(s.what);
        Rebuild(s);
        const engine::Rect viewRect = view->GetComponent<engine::RectTransform>()->WorldRect();
        // Needs the whole cell inside the view, with a little slack for rounding, which is
        // stricter than the overlap test in ExpectWindow.
        const auto wholly = [&](engine::UIDynamicItem* cell) {
            const engine::Rect r = cell->GetComponent<engine::RectTransform>()->WorldRect();
            return r.x >= viewRect.x - 1e-3f && r.y >= viewRect.y - 1e-3f &&
                   r.x + r.width <= viewRect.x + viewRect.width + 1e-3f &&
                   r.y + r.height <= viewRect.y + viewRect.height + 1e-3f;
        };
        // Index, then whether the list must move for it.
        const int lastLineStart = (s.count - 1) / s.perLine * s.perLine;
        // The order matters, as each target starts from where the previous one left the list. The
        // second and fourth lie on a line that is already in sight, so the list must stay put, yet
        // the callback is still due.
        const std::pair<int, bool> targets[] = {{s.count - 1, true}, {lastLineStart, false}, {1, true}, {0, false}};
        for (const auto& [index, moves] : targets) {
            SCOPED_TRACE(index);
            const float before = Along();
            engine::UIDynamicItem* got = nullptr;
            int calls = 0;
            list->SetIndexInSightSmoothly(index, 0.3f, [&](engine::UIDynamicItem* cell) {
                got = cell;
                ++calls;
            });
            // Checks at half the 0.3 seconds and again at 0.35, so a callback that is early,
            // missing or repeated is caught.
            RunSeconds(0.15);
            EXPECT_EQ(calls, 0) << "not before its time";
            RunSeconds(0.2);
            ASSERT_EQ(calls, 1);
            ASSERT_TRUE(got);
            EXPECT_EQ(got->DataIndex, index);
            EXPECT_TRUE(wholly(got)) << "the item is in sight";
            // Compared exactly: a request that needs no movement must leave the position
            // untouched, without even a rounding difference.
            EXPECT_EQ(Along() != before, moves);
            ExpectWindow(s, "after the scroll");
        }
        // A new request replaces a pending one.
        int first = 0, second = 0;
        // The callbacks here capture locals by reference, so the counters have to outlive any
        // request still pending.
        list->SetIndexInSightSmoothly(s.count - 1, 0.3f, [&](engine::UIDynamicItem*) { ++first; });
        RunFrames(3);
        list->SetIndexInSightSmoothly(0, 0.1f, [&](engine::UIDynamicItem*) { ++second; });
        RunSeconds(1);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 1);
        EXPECT_NEAR(Along(), 0.0f, 1e-3f);
        // Disabling the animation drops the pending callback.
        list->SetIndexInSightSmoothly(s.count - 1, 0.2f, [&](engine::UIDynamicItem*) { ++first; });
        // Build adds no UIDynamicAnim itself, so this lookup relies on the list having supplied
        // one.
        list->GetComponent<engine::UIDynamicAnim>()->SetEnabled(false);
        RunSeconds(1);
        EXPECT_EQ(first, 0);
    }
}

// Layouts naming the list: a good one works, a bad one says where and leaves the list empty
// while the rest of the screen loads.
TEST_F(UIDynamicTest, LayoutsThatCannotWorkSayWhereAndLeaveTheListEmpty) {
    testing_support::TempDir assets;
    std::filesystem::create_directories(assets.Path() / "UI");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a layout asks for it. The name "UI/Cell" in a layout refers to this file under the
    // asset root.
    std::ofstream(assets.Path() / "UI" / "Cell.json") << kCellJson;
    std::ofstream(assets.Path() / "UI" / "BadCell.json") << R"({"name": "Cell", "components": [{"type": "Nope"}]})";
    engine::EngineOptions options;
    options.assetRoot = assets.Path();
    engine = std::make_unique<engine::Engine>(options);
    // Clearing the sink does not stop the log from keeping lines; the checks below read them back
    // through Count and Contains.
    engine->GetLog().SetSink({});

    // Doubled braces are fmt's escape for literal ones, and the single pair takes the fields of
    // the case. Page is child 0 and UIDynamic its component 2, so the expected paths start with
    // /children/0/components/2. Reordering the layout means changing those strings too.
    const auto layout = [](const std::string& listFields) {
        return fmt::format(R"({{"name": "Shop", "components": [{{"type": "Canvas"}}], "children": [
            {{"name": "Page", "components": [
                {{"type": "RectTransform", "Anchor": "Stretch"}},
                {{"type": "ScrollRect", "Content": "Page/Content", "MovementType": "Elastic"}},
                {{"type": "UIDynamic", {}}},
                {{"type": "UIDynamicAnim"}}],
             "children": [{{"name": "Content", "components": [{{"type": "RectTransform", "Anchor": "TopStretch", "SizeDelta": [0, 0]}}]}}]}},
            {{"name": "Title", "components": [{{"type": "RectTransform"}}]}}]}})",
                           listFields);
    };
    // The three references a working list needs. Cases that test another field append this, which
    // is why their own text ends with a comma.
    const std::string refs = R"("scrollRect": "Page", "content": "Page/Content", "goItemPrefab": "UI/Cell")";
    struct Case {
        const char* what;
        std::string fields;
        std::vector<std::string> said;  // fragments of the error lines; empty: the list works
    };
    // The fragments are searched for as written, the Chinese ones included, so a change to the
    // wording of a message has to be made here as well.
    const Case cases[] = {
        {"a good list", R"("arrangement": "Vertical", "maxPerLine": 3, "cellWidth": 300, "cellHeight": 250, "viewCount": 9, )" + refs, {}},
        {"no template", R"("scrollRect": "Page", "content": "Page/Content")",
         {"异常:请检测<Page>对象上UIWarpContent对应ScrollRect、Content、GoItemPrefab 是否存在值....",
          "动态容器UIDynamic:goItemPrefab == null", "UI/TestShop: UIDynamic on 'Shop/Page': \"goItemPrefab\" is not given"}},
        {"a template that is not there", R"("scrollRect": "Page", "content": "Page/Content", "goItemPrefab": "UI/NoCell")",
         {"动态容器UIDynamic:goItemPrefab == null", "\"goItemPrefab\" names no prefab: 'UI/NoCell'"}},
        {"no content", R"("scrollRect": "Page", "goItemPrefab": "UI/Cell")",
         {"动态容器UIDynamic:content == null", "UI/TestShop: UIDynamic on 'Shop/Page': \"content\" names no RectTransform"}},
        {"no scroll rect", R"("content": "Page/Content", "goItemPrefab": "UI/Cell")", {"动态容器UIDynamic:ScrollRect == null"}},
        {"a template that does not build", R"("scrollRect": "Page", "content": "Page/Content", "goItemPrefab": "UI/BadCell")",
         {"UIDynamic on 'Shop/Page': the cell template failed: ", "UI/BadCell.json: /components/0/type: unknown component type 'Nope'"}},
        {"cell width 0", R"("cellWidth": 0, )" + refs, {"UI/TestShop: /children/0/components/2/cellWidth: expected a width above 0"}},
        {"negative cell height", R"("cellHeight": -5, )" + refs, {"/components/2/cellHeight: expected a height above 0"}},
        {"spacing eating the cell", R"("widthSpace": -200, )" + refs, {"/components/2/widthSpace"}},
        {"maxPerLine 0", R"("maxPerLine": 0, )" + refs, {"UI/TestShop: /children/0/components/2/maxPerLine: expected at least 1"}},
        {"viewCount 0", R"("viewCount": 0, )" + refs, {"/components/2/viewCount"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One engine serves the whole table, so old lines must go or a case could pass on the
        // errors of the one before.
        engine->GetLog().ClearLines();
        auto prefab = engine::Prefab::Parse(layout(c.fields), "UI/TestShop");
        ASSERT_TRUE(prefab) << prefab.Error();
        auto built = prefab.Value().Instantiate(Scene());
        ASSERT_TRUE(built) << "the screen loads: " << built.Error();
        engine::SceneObject* root = built.Value();
        ASSERT_TRUE(root->Find("Title")) << "the rest of the screen is there";
        auto* dyn = root->Find("Page")->GetComponent<UIDynamic>();
        auto* ct = root->Find("Page/Content");
        // Init and a scroll request are made on unusable lists too. They must neither create cells
        // nor add errors beyond the limit checked below.
        dyn->Init(20);
        dyn->SetIndexInSightSmoothly(19, 0.1f, [](engine::UIDynamicItem*) {});
        RunSeconds(0.3);
        if (c.said.empty()) {
            EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
            EXPECT_EQ(dyn->GetArrangement(), UIDynamic::Arrangement::Vertical);
            EXPECT_EQ(dyn->CellWidth(), 300.0f);
            // 20 records at 3 a line need 7 lines, fewer than the 9 kept, so each record has a
            // cell at once.
            EXPECT_EQ(dyn->ListItem().size(), 20u) << "7 lines of 3 fit in the 9 kept";
            EXPECT_EQ(dyn->IsExistDataByDataIndex(19)->GetObject().Name(), "00019");
        } else {
            for (const std::string& s : c.said) EXPECT_TRUE(engine->GetLog().Contains(s, engine::LogLevel::Error)) << s;
            EXPECT_LE(engine->GetLog().Count(engine::LogLevel::Error), 3u) << "said once, not at every move";
            EXPECT_TRUE(dyn->ListItem().empty());
            EXPECT_EQ(ct->ChildCount(), 0u) << "no cell made";
        }
        // Removes the screen at once, so the next case does not load beside it.
        Scene().DestroyImmediate(root);
    }
}

TEST_F(UIDynamicTest, SettersRefuseValuesTheListCannotLayOut) {
    Build(kGrid);
    EXPECT_FALSE(list->SetMaxPerLine(0));
    EXPECT_FALSE(list->SetCellSize(0, 100));
    EXPECT_FALSE(list->SetCellSize(100, std::nanf("")));
    // A spacing of -180 with a 180 wide cell gives a step of 0, which would put the columns on top
    // of each other.
    EXPECT_FALSE(list->SetSpacing(-180, 0));
    EXPECT_FALSE(list->SetViewCount(-1));
    EXPECT_TRUE(engine->GetLog().Contains("UIDynamic on 'Canvas/View': maxPerLine", engine::LogLevel::Error));
    EXPECT_EQ(list->MaxPerLine(), 3);
    // The width is still 180 although one refused call offered a valid 100 with a NaN height: a
    // pair is taken whole or not at all.
    EXPECT_EQ(list->CellWidth(), 180.0f);
    EXPECT_EQ(list->CellHeight(), 180.0f);
    EXPECT_EQ(list->WidthSpace(), 10.0f);
    EXPECT_EQ(list->ViewCount(), 5);
    list->Init(-4);
    EXPECT_EQ(list->DataCount(), 0) << "a negative count is none";
    ExpectWindow(kGrid, "negative count");
    // More records than a float can place exactly: still only the window, each record real.
    const int huge = std::numeric_limits<int>::max();
    for (float t : {0.0f, 0.5f, 1.0f}) {
        list->Init(huge);
        scroll->SetNormalizedPosition({0, t});
        EXPECT_LE(content->GetObject().ChildCount(), 15u);
        for (const auto& ref : list->ListItem()) {
            // Guards against an index that has overflowed or been rounded past the last record.
            EXPECT_GE(ref.Get()->DataIndex, 0);
            EXPECT_LT(ref.Get()->DataIndex, huge);
        }
        EXPECT_FALSE(list->ListItem().empty());
    }
}

}  // namespace
