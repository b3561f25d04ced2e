// Text layout without GL: measuring, wrapping and aligning with the real font.
#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "render/font_atlas.h"

namespace sl {
namespace {

// Measures and lays out text with a real font and checks sizes, quad positions and UTF-8 decoding
// as plain numbers. The font is loaded once for the whole suite and shared through a static
// pointer, while each test gets its own layout object and quad list. If loading fails the pointer
// stays null, and SetUp skips each test with the saved error, so test bodies can dereference it
// unchecked.
class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = new FontAtlas();
        std::string error;
        if (!font_->load(defaultFontPath(), 64.0f, 1024, &error)) {
            delete font_;
            font_ = nullptr;
            // Kept in a static because the local string is gone by the time SetUp reports it.
            loadError_ = error;
        }
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    void SetUp() override {
        if (!font_) GTEST_SKIP() << loadError_;
    }
    static FontAtlas* font_;
    static std::string loadError_;
    TextLayout layout_;
    std::vector<GlyphQuad> quads_;
};

FontAtlas* TextLayoutTest::font_ = nullptr;
std::string TextLayoutTest::loadError_;

TEST_F(TextLayoutTest, WidthGrowsWithTheTextAndScalesWithThePixelSize) {
    // A wrap width of 0 means no wrapping, so the text stays on one line.
    const glm::vec2 short16 = layout_.measure(*font_, "AB", 16, 0);
    const glm::vec2 long16 = layout_.measure(*font_, "ABAB", 16, 0);
    const glm::vec2 short32 = layout_.measure(*font_, "AB", 32, 0);
    EXPECT_GT(short16.x, 0.0f);
    EXPECT_NEAR(long16.x, 2.0f * short16.x, 1.0f);
    EXPECT_NEAR(short32.x, 2.0f * short16.x, 0.5f);
    EXPECT_NEAR(short32.y, 32.0f, 1.0f);  // one line is the pixel size high
}

TEST_F(TextLayoutTest, NewLinesAndWrappingMakeMoreLines) {
    const float oneLine = layout_.measure(*font_, "one", 20, 0).y;
    EXPECT_GT(layout_.measure(*font_, "one\ntwo", 20, 0).y, 1.8f * oneLine);
    const glm::vec2 wrapped = layout_.measure(*font_, "a few words that will not fit", 20, 90);
    EXPECT_LE(wrapped.x, 90.0f);
    // More than three line heights, so at least four lines at this width.
    EXPECT_GT(wrapped.y, 3.0f * oneLine);
    // A single word longer than the width breaks inside the word rather than overflowing forever.
    const glm::vec2 word = layout_.measure(*font_, "Supercalifragilistic", 20, 60);
    EXPECT_LE(word.x, 60.0f);
    EXPECT_GT(word.y, oneLine);
}

TEST_F(TextLayoutTest, QuadsStayInsideTheRectForEachAlignment) {
    UiText style;
    style.rect = {100, 50, 300, 80};
    style.pixelSize = 24;
    for (TextAlignH h : {TextAlignH::Left, TextAlignH::Center, TextAlignH::Right}) {
        for (TextAlignV v : {TextAlignV::Top, TextAlignV::Middle, TextAlignV::Bottom}) {
            style.alignH = h;
            style.alignV = v;
            // Emptied for each alignment so that the count below covers this pass alone.
            quads_.clear();
            layout_.layout(*font_, "Mission 7", style, quads_);
            ASSERT_EQ(quads_.size(), 8u);  // the space has no quad
            for (const GlyphQuad& q : quads_) {
                // Two pixels of slack on each side: x may run from 98 to 402, y from 48 to 132.
                EXPECT_GE(q.x0, style.rect.x - 2);
                EXPECT_LE(q.x1, style.rect.x + style.rect.width + 2);
                EXPECT_GE(q.y0, style.rect.y - 2);
                EXPECT_LE(q.y1, style.rect.y + style.rect.height + 2);
            }
        }
    }
}

TEST_F(TextLayoutTest, Utf8DecodesLatinLettersAndSurvivesBrokenBytes) {
    const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC \xFF!";
    // nextCodepoint moves i forward itself, and must do so on a bad byte too or the loop would not
    // end.
    size_t i = 0;
    std::vector<uint32_t> codes;
    while (i < text.size()) codes.push_back(nextCodepoint(text, i));
    // C3 A9 gives (3 << 6) | 0x29 = 0xE9; the lone FF becomes 0xFFFD and the '!' after it still
    // decodes.
    const std::vector<uint32_t> expected = {'C', 'a', 'f', 0xE9, ' ', 0x20AC, ' ', 0xFFFD, '!'};
    EXPECT_EQ(codes, expected);
    EXPECT_NE(font_->glyph(0xE9), font_->glyph('?'));
    EXPECT_EQ(font_->glyph(0x4E2D), font_->glyph('?'));  // not in the atlas: drawn as '?'
    // A three-byte sequence cut after two: the rest becomes one 0xFFFD without reading past the
    // end.
    const std::string truncated = "A\xE2\x82";
    i = 0;
    EXPECT_EQ(nextCodepoint(truncated, i), 'A');
    EXPECT_EQ(nextCodepoint(truncated, i), 0xFFFDu);
}

TEST(FontAtlas, AMissingFontFileIsReportedNotFatal) {
    FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.load("/nonexistent/font.ttf", 32, 512, &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // With nothing loaded there is no '?' glyph to fall back on either, so the lookup gives null.
    EXPECT_EQ(font.glyph('A'), nullptr);
}

}  // namespace
}  // namespace sl
