// Text measuring, wrapping and clipping with the simple metrics model: any script, any bytes.

#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

using testing_support::EngineTest;

namespace {

class TextTest : public EngineTest {
protected:
    // Each call makes its own canvas, so a test may call it repeatedly and the texts do not share
    // a parent.
    engine::Text* MakeText(const std::string& s, float w, float h, int size = 40) {
        engine::SceneObject* canvas = ui_test::MakeCanvas(*engine);
        auto* t = ui_test::MakeWidget(*engine, canvas, "T", {0, 0}, {w, h}, false)->AddComponent<engine::Text>();
        t->SetText(s);
        t->SetFontSize(size);
        return t;
    }
};

// True when the decoder marks no code point as invalid; an empty string passes.
bool WellFormed(const std::string& s) {
    for (const auto& cp : engine::utf8::Decode(s))
        if (!cp.valid) return false;
    return true;
}

TEST_F(TextTest, ChineseWrapsBetweenCharactersAndIsClippedByWholeCodePoints) {
    // 100 wide at size 40: two wide characters (40 each) per line; 2 lines fit in 100 tall.
    engine::Text* t = MakeText("钻石不足广告尚在准备中", 100, 100);
    // The height allows 100 / 48, so two lines. They hold four of the eleven characters, and the
    // remaining seven make the layout truncated.
    const auto layout = t->LayoutInRect();
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].text, "钻石");
    EXPECT_EQ(layout.lines[1].text, "不足");
    EXPECT_TRUE(layout.truncated);
    EXPECT_FLOAT_EQ(layout.lines[0].width, 80);
}

TEST_F(TextTest, LatinWrapsAtSpaces) {
    // The letters alone need 13 * 22 = 286, over the width of 200, so a break is needed. It falls
    // at the second space, and that space belongs to neither line.
    engine::Text* t = MakeText("Lack of diamond", 200, 1000);
    const auto layout = t->LayoutInRect();
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].text, "Lack of");
    EXPECT_EQ(layout.lines[1].text, "diamond");
    EXPECT_FALSE(layout.truncated);
}

TEST_F(TextTest, NoWrapClipsEachLineAtTheEdge) {
    engine::Text* t = MakeText("+12345678\n第二行文字很长", 100, 1000);
    t->SetWrap(false);
    // Four narrow characters take 88 and a fifth would reach 110, past the edge at 100. Two wide
    // ones take 80 and a third would reach 120. There is height to spare, so here the truncated
    // flag comes from the sideways cut alone.
    const auto layout = t->LayoutInRect();
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].text, "+123");  // 22 per narrow character
    EXPECT_EQ(layout.lines[1].text, "第二");
    EXPECT_TRUE(layout.truncated);
}

TEST_F(TextTest, AnyBytesAndAnyLengthAreSafe) {
    // The lengths are given explicitly where a string holds a zero byte, since a plain literal
    // would end there.
    const std::string cases[] = {
        std::string("\xE9\x92", 2),                  // a cut-off sequence
        std::string("ab\x80\xFF" "cd", 6),           // stray bytes
        std::string("\xED\xA0\x80", 3),              // a surrogate
        std::string("\xC0\xAF", 2),                  // an overlong slash
        std::string("\0x\0", 3),
        std::string(200000, 'w'),
        [] { std::string s; for (int i = 0; i < 50000; ++i) s += "钻"; return s; }(),
        "😀👍🏽e\u0301",
    };
    for (const auto& s : cases) {
        engine::Text* t = MakeText(s, 300, 200, 40);
        const auto layout = t->LayoutInRect();
        // Whatever bytes went in, a returned line must decode cleanly, which also rules out a cut
        // in the middle of a sequence.
        for (const auto& line : layout.lines) EXPECT_TRUE(WellFormed(line.text));
        EXPECT_LE(layout.lines.size(), 4u);  // 200 / 48 per line
        for (const auto& line : layout.lines) EXPECT_LE(line.width, 300.0f + 1e-3f);
    }
    // A rect too small for one line shows nothing rather than overflowing.
    EXPECT_TRUE(MakeText("钻石", 300, 10)->LayoutInRect().lines.empty());
}

// The limit counts code points, not bytes: two Chinese characters are six bytes but count as 2.
// The literals are split after \xFF because a hex escape would otherwise take in the following
// "b".
TEST(Utf8Test, TruncateKeepsWholeSequencesAndReplacesBadBytes) {
    EXPECT_EQ(engine::utf8::Truncate("钻石不足", 2), "钻石");
    EXPECT_EQ(engine::utf8::Truncate("a\xFF" "b", 3), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(engine::utf8::CodePointCount("钻a😀"), 3u);
    // The two bytes of the cut-off sequence are replaced one by one, giving two replacement
    // characters. The limit of 5 is above that, so nothing is dropped.
    EXPECT_EQ(engine::utf8::Truncate(std::string("\xE9\x92", 2), 5), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
