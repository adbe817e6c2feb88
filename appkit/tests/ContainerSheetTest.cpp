// Sheets: items laid out like words, wrapping, lines ended by centred and right-aligned items,
// fixed line heights, text edits with a pre-text, and the fitted height.

#include "AssertCatcher.h"
#include "WidgetFixture.h"

#include "engine2d/Text.h"
#include "gui/BoolSelector.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/CheckBoxGS.h"
#include "gui/ContainerSheet.h"
#include "gui/Label.h"
#include "gui/LabelGS.h"
#include "gui/SheetStyle.h"
#include "gui/TextEdit.h"
#include "gui/TextEditGS.h"

namespace {

// Position and size as one vector, so that a single comparison covers all four values and a
// failure prints them together.
std::vector<int> RectOf(const Component* const iComponent) {
    return {iComponent->getX(), iComponent->getY(), iComponent->getWidth(), iComponent->getHeight()};
}

class ContainerSheetTest : public WidgetTest {
protected:
    // Shown, so it goes with the windows before the skin's pictures.
    void SetUp() override {
        // The base fixture has to be set up first, since Show() puts the sheet among its windows.
        WidgetTest::SetUp();
        Show(&mSheet);
    }

    // Client origin (10, 20), 120 wide.
    ContainerSheet& mSheet = *new ContainerSheet(Rect2i(10, 20, 120, 200), CGS_CONTAINER_INVISIBLE);
    // Shared by the labels of these tests. Aligned to the top, the text starts at the label's own
    // y.
    const LabelGS mStyle{"", 0, gColorBlack, 0, LABEL_ALIGN_V_TOP};
};

} // namespace

TEST_F(ContainerSheetTest, LeftItemsWrapWhenTheyDoNotFit) {
    // 12 glyphs of 4 pixels: 48 wide.
    const Label* const first = mSheet.addText("aaaaaaaaaaaa", mStyle, ALIGN_H_LEFT);
    // Starts where the first label ends, at 10 + 48 = 58, as no item spacing is set.
    const Label* const second = mSheet.addText("aaaaaaaaaaaa", mStyle, ALIGN_H_LEFT);
    const Label* const third = mSheet.addText("aaaaaaaaaaaa", mStyle, ALIGN_H_LEFT);
    EXPECT_EQ(RectOf(first), (std::vector<int>{10, 20, 48, kFontHeight}));
    EXPECT_EQ(second->getPosition(), Point2i(58, 20));
    // Two labels use 96 of the 120 pixels. The 24 left cannot hold another 48, so the third goes
    // back to x 10, one font height down.
    EXPECT_EQ(third->getPosition(), Point2i(10, 20 + kFontHeight));
    EXPECT_EQ(third->getText()->getX(), 10) << "the label's text follows it";
}

TEST_F(ContainerSheetTest, CentredAndRightItemsEndTheirLine) {
    mSheet.setItemSpacing(2);
    const Label* const left = mSheet.addText("a", mStyle, ALIGN_H_LEFT);
    const Label* const centred = mSheet.addText("aaaa", mStyle, ALIGN_H_CENTER);
    const Label* const after = mSheet.addText("a", mStyle, ALIGN_H_LEFT);
    const Label* const right = mSheet.addText("aa", mStyle, ALIGN_H_RIGHT);
    EXPECT_EQ(left->getPosition(), Point2i(10, 20));
    // The left label takes 4 pixels and the spacing 2. The centred one, 16 wide, is placed in the
    // remaining 114: 10 + 6 + 49 = 65.
    EXPECT_EQ(centred->getPosition(), Point2i(10 + 6 + (120 - 6 - 16) / 2, 20)) << "centred in what is left";
    EXPECT_EQ(after->getPosition(), Point2i(10, 36)) << "a new line though it would fit";
    // The two glyphs are 8 wide and end flush with the client area's right edge at 130, on the
    // line that the label before them opened.
    EXPECT_EQ(right->getPosition(), Point2i(10 + 120 - 8, 36));
    // 3 is no alignment the sheet accepts, and it asserts instead of falling back to one.
    EXPECT_EQ(AssertionOf([&] { mSheet.addText("a", mStyle, 3); }), "iAlign == ALIGN_H_RIGHT");
}

TEST_F(ContainerSheetTest, FixedLinesPlaceItemsAndFitTheHeight) {
    mSheet.setFixedLineHeight(20);
    mSheet.setLineSpacing(4);
    mSheet.setComponentAlignV(ALIGN_V_CENTER);
    mSheet.addText("a", mStyle, ALIGN_H_LEFT);
    mSheet.newLine();
    const Label* const second = mSheet.addText("a", mStyle, ALIGN_H_LEFT);
    // The second line starts one line height and one line spacing below the first, at 20 + 20 + 4.
    // The label of 16 then has 4 pixels to spare, half of them above it.
    EXPECT_EQ(second->getY(), 20 + 24 + 2) << "centred in a line of 20";
    mSheet.fitHeight();
    // Two lines of 20 + 4 each: the spacing after the last line counts too.
    EXPECT_EQ(mSheet.getClientHeight(), 48);

    ContainerSheet free(Rect2i(0, 0, 100, 100), CGS_CONTAINER_INVISIBLE);
    free.setComponentAlignV(ALIGN_V_BOTTOM);
    // Centring or bottom alignment needs a fixed line height to measure against. The sheet accepts
    // the setting itself and asserts once an item is placed.
    EXPECT_EQ(AssertionOf([&] { free.addText("a", mStyle, ALIGN_H_LEFT); }), "mComponentAlignV == ALIGN_V_TOP");
}

TEST_F(ContainerSheetTest, ATextEditFollowsItsPreTextAndGapAtItsCharacterWidth) {
    // The text edit takes its look from this style, so it has to be registered before
    // addTextEdit().
    mStyles->setComponentGS(CGS_TEXT_EDIT, new TextEditGS(CGS_CONTAINER_INVISIBLE));
    const TextEdit* const edit = mSheet.addTextEdit(mStyle, "ab", 5, 4, 0, ALIGN_H_LEFT);
    // The pre-text becomes a component of its own, at index 0, ahead of the edit.
    ASSERT_EQ(mSheet.getComponentCount(), 2);
    EXPECT_EQ(RectOf(mSheet.getComponent(0)), (std::vector<int>{10, 20, 8, kFontHeight}));
    // A requested width of 0 means that the width comes from the character count: 5 glyphs of 4
    // pixels. The x is the origin, the pre-text's 8 and the gap of 4.
    EXPECT_EQ(RectOf(edit), (std::vector<int>{10 + 8 + 4, 20, 5 * kGlyphWidth, kFontHeight}));
    EXPECT_EQ(edit->getTextObject()->getSize(), kFontHeight);

    const TextEdit* const wide = mSheet.addTextEdit(mStyle, "", 5, 0, 500, ALIGN_H_LEFT);
    // The 500 asked for is cut to the rest of the line: 120 less the first pre-text and gap (12)
    // and the first edit (20) leaves 88.
    EXPECT_EQ(wide->getWidth(), 120 - 12 - 20) << "never wider than what is left";
    // A pre-text is accepted with left alignment alone, since the label and its edit have to
    // follow each other on the line.
    EXPECT_EQ(AssertionOf([&] { mSheet.addTextEdit(mStyle, "ab", 5, 0, 0, ALIGN_H_RIGHT); }),
              "iAlign == ALIGN_H_LEFT || iPreText.empty()");
}

TEST_F(ContainerSheetTest, ButtonsAndSelectorsTakeTheirTextsWidth) {
    // The selector creates a check box in this style, so it is registered, and the skin made,
    // before the selector is added.
    mStyles->setComponentGS(CGS_CHECKBOX_DEFAULT, new CheckBoxGSSimple("", "checkBox%s.png", 2, false));
    MakeSkin();
    SheetStyle buttonStyle;
    buttonStyle.setKind(CGS_BUTTON_INVISIBLE);
    const Button* const button = mSheet.addButton("abc", buttonStyle, ALIGN_H_LEFT);
    EXPECT_EQ(RectOf(button), (std::vector<int>{10, 20, 3 * kGlyphWidth, kFontHeight}));

    SheetStyleEx selectorStyle;
    selectorStyle.setKind(CGS_BUTTON_INVISIBLE);
    const BoolSelector* const selector = mSheet.addBoolSelector("oui", "", selectorStyle, true, ALIGN_H_LEFT);
    // Follows the button, which ends at 10 + 12 = 22. Its width is a square box as tall as the
    // font, 16, and then the three glyphs of its text, 12.
    EXPECT_EQ(RectOf(selector), (std::vector<int>{22, 20, kFontHeight + 3 * kGlyphWidth, kFontHeight}));
    EXPECT_TRUE(selector->getCheckBox()->isChecked());
    EXPECT_EQ(selector->getCheckBox()->getSize(), Point2i(kFontHeight, kFontHeight));
}
