// Labels and label styles: alignment, the text's room, the drop shadow, and the info-tip component.

#include "AssertCatcher.h"
#include "GuiFixture.h"

#include "engine2d/Image2D.h"
#include "engine2d/PoliceBitmapData.h"
#include "engine2d/PoliceThumbs.h"
#include "engine2d/Text.h"
#include "engine2d/TextThumbs.h"
#include "gui/Container.h"
#include "gui/Label.h"
#include "gui/LabelGS.h"
#include "gui/WindowModalGS.h"
#include "utils/ErrorCode.h"

#include <memory>

namespace {

constexpr int kFontHeight = 16;

// Notes its deletion.
class DeletionProbe : public Component {
public:
    explicit DeletionProbe(bool* const oDeleted) : Component(0, 0, 1, 1), mDeleted(oDeleted) {}
    ~DeletionProbe() override { *mDeleted = true; }

private:
    bool* mDeleted;
};

class LabelTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Glyph 'a', 4 wide, with no spacing between lines.
        PoliceBitmapData data(kFontHeight, 0, 1);
        data.setCharInfo('a', 4, std::vector<std::uint8_t>(4 * kFontHeight, 255));
        ASSERT_EQ(data.save("label.fnt"), ERROR_OK);
        mApplication.setPoliceCount(1);
        mApplication.setPolice(0, new PoliceThumbs("label.fnt"));
        ASSERT_EQ(POL(0)->load(), ERROR_OK);
    }

    // The colours of the images one render draws, in order.
    std::vector<int> DrawnAlphas(Component& iComponent) {
        mEngine->clearRecording();
        EXPECT_EQ(iComponent.render(), ERROR_OK);
        std::vector<int> alphas;
        for (const Record2D& record : mEngine->getRecording()) {
            if (record.kind == RECORD2D_IMAGE_DRAWN) {
                alphas.push_back(record.vertices[0].color.getA());
            }
        }
        return alphas;
    }
};

} // namespace

TEST_F(LabelTest, TheShadowIsDrawnFirstAtItsOffsetUntilItsAlphaGoesToZero) {
    LabelGS style("shadowed", 0, gColorBlack, 0, LABEL_ALIGN_V_TOP);
    style.setShadowColor(Color(0, 0, 0, 128));
    style.setShadowOffset({1, 1});
    Container container(Rect2i(0, 0, 200, 200), CGS_CONTAINER_INVISIBLE);
    auto* const label = new Label(Rect2i(10, 20, 100, 40), "a", style);
    container.addComponent(label);
    ASSERT_NE(label->getShadowText(), nullptr);
    EXPECT_EQ(label->getShadowText()->getX(), label->getText()->getX() + 1);
    EXPECT_EQ(label->getShadowText()->getY(), label->getText()->getY() + 1);
    EXPECT_EQ(DrawnAlphas(*label), (std::vector<int>{128, 255}));

    label->setText("aa");
    EXPECT_EQ(label->getShadowText()->getText(), "aa");
    label->setShadowColor(Color(0, 0, 0, 0));
    EXPECT_EQ(label->getShadowText(), nullptr);
    EXPECT_EQ(DrawnAlphas(*label), (std::vector<int>{255, 255}));
    label->setShadowColor(Color(9, 9, 9, 64));
    ASSERT_NE(label->getShadowText(), nullptr);
    EXPECT_EQ(label->getShadowText()->getText(), "aa");
}

TEST_F(LabelTest, VerticalAlignmentPlacesTheTextInsideTheLabel) {
    const struct {
        int alignV;
        int y;
    } cases[] = {{LABEL_ALIGN_V_TOP, 0}, {LABEL_ALIGN_V_CENTER, 12}, {LABEL_ALIGN_V_BOTTOM, 24}};
    for (const auto& c : cases) {
        Label label(Rect2i(5, 100, 80, 40), "a", LabelGS("", 0, gColorBlack, 0, c.alignV));
        label.refresh();
        EXPECT_EQ(label.getText()->getY(), 100 + c.y) << c.alignV;
        EXPECT_EQ(label.getText()->getX(), 5);
    }
}

// In a room, 'a' is 5 wide at the font's 16 (spacing included) and 3 wide at 12 to 15, where the
// spacing rounds down to nothing.
TEST_F(LabelTest, ARoomHoldsTheTextCentredAtTheLargestSizeThatFits) {
    Label label(Rect2i(10, 20, 200, 40), "",
                LabelGS("", 0, gColorBlack, TEXT_FLAG_ALIGN_H_CENTERED, LABEL_ALIGN_V_CENTER));
    label.setTextRoom(Rect2i(20, 5, 50, 30));
    const struct {
        const char* text;
        int size;
        int width;
    } cases[] = {
        {"aaaa", kFontHeight, 20},
        {"aaaaaaaaaaaaaaa", 15, 45},
        // A shorter text takes the font's size back.
        {"a", kFontHeight, 5},
    };
    for (const auto& c : cases) {
        label.setText(c.text);
        const auto& text = dynamic_cast<const TextThumbs&>(*label.getText());
        EXPECT_EQ(text.getSize(), c.size) << c.text;
        EXPECT_EQ(text.getTextWidth(), c.width) << c.text;
        EXPECT_EQ(text.getX(), 30);
        EXPECT_EQ(text.getY(), 25 + (30 - c.size) / 2) << c.text;
        EXPECT_EQ(text.getImage(0)->getX(), 30 + (50 - c.width) / 2) << c.text;
    }
    // Too tall for the room: drawn at its height.
    label.setTextRoom(Rect2i(20, 5, 50, 10));
    EXPECT_EQ(label.getText()->getSize(), 10);
    EXPECT_EQ(label.getText()->getY(), 25);

    // Without a room, the font's size however wide the text.
    Label plain(Rect2i(0, 0, 20, 20), "aaaaaaaaaaaa", LabelGS("", 0, gColorBlack, 0, LABEL_ALIGN_V_TOP));
    plain.refresh();
    EXPECT_EQ(plain.getText()->getSize(), kFontHeight);
}

TEST_F(LabelTest, WithoutAnyFontALabelIsRefusedAtOnce) {
    mApplication.setPolice(0, nullptr);
    EXPECT_EQ(AssertionOf([&] { Label label(Rect2i(0, 0, 50, 20), "a", gColorBlack, 0, nullptr); }), "iPolice");
    EXPECT_EQ(AssertionOf([&] { Label label(Rect2i(0, 0, 50, 20), "a", CGS_LABEL_DEFAULT); }), "iPolice");
}

TEST_F(LabelTest, AlignmentBitsThreeAreRejected) {
    const LabelGS style("odd", 0, gColorBlack, 3, LABEL_ALIGN_V_TOP);
    EXPECT_EQ(AssertionOf([&] { style.getAlignH(); }), "iValue >= iMin && iValue <= iMax");
    EXPECT_EQ(LabelGS("", 0, gColorBlack, 6, 0).getAlignH(), 2);
    EXPECT_TRUE(LabelGS("", 0, gColorBlack, 6, 0).isMultiline());
}

TEST_F(LabelTest, AReplacedInfoTipComponentGoesAfterTheCurrentEvent) {
    bool firstDeleted = false;
    bool secondDeleted = false;
    {
        Label label(Rect2i(0, 0, 10, 10), "a", gColorBlack, 0);
        label.setInfoTip("tip", new DeletionProbe(&firstDeleted));
        label.setInfoTip("tip", new DeletionProbe(&secondDeleted));
        EXPECT_FALSE(firstDeleted);
        mInterface->update();
        EXPECT_TRUE(firstDeleted);
        EXPECT_EQ(label.getInfoTipText(), "tip");
    }
    EXPECT_FALSE(secondDeleted) << "the label's own goes after the event too";
    mInterface->update();
    EXPECT_TRUE(secondDeleted);
}

TEST_F(LabelTest, TheKitsDefaultStylesAreInstalled) {
    const LabelGS* const label = mApplication.getDefaultLabelStyle();
    EXPECT_EQ(label, mStyles->getLabelGS(CGS_LABEL_DEFAULT));
    EXPECT_EQ(label->getFlags(), 4);
    EXPECT_EQ(label->getColor(), gColorBlack);
    const LabelGS* const caption = mStyles->getLabelGS(CGS_LABEL_BUTTON_DEFAULT);
    EXPECT_EQ(caption->getAlignH(), 1);
    EXPECT_EQ(caption->getAlignV(), LABEL_ALIGN_V_CENTER);
    EXPECT_EQ(caption->getPolice(), POL(0));
    EXPECT_EQ(AssertionOf([&] { mStyles->getLabelGS(CGS_CONTAINER_INVISIBLE); }),
              "getComponentGS(iStyle)->isLabelGS()");

    EXPECT_NE(mStyles->getWindowModalGS(CGS_WINDOW_MODAL_SIMPLE), nullptr);
    std::vector<StringBase<char>> texts(14);
    texts[10] = "OK";
    texts[13] = "Annuler";
    mApplication.setManager(new LoadedLang(texts));
    WindowModalGSSimple modal;
    modal.resizeButtons(5);
    ASSERT_EQ(modal.getButtons().size(), 5u);
    EXPECT_EQ(modal.getButtons()[0].mText, "OK");
    EXPECT_EQ(modal.getButtons()[3].mText, "Annuler");
    EXPECT_EQ(modal.getButtons()[4].mId, 4) << "a new entry's id is its index";

    // A label of style 13 draws in the default font.
    Label styled(Rect2i(0, 0, 50, 20), "a", CGS_LABEL_DEFAULT);
    EXPECT_EQ(styled.getText()->getPolice(), POL(0));
    EXPECT_TRUE(styled.getText()->isMultiline());
}

TEST_F(LabelTest, AModalStyleBuildsItsTextLabelInsideTheWindow) {
    WindowModalGSSimple style;
    style.mTextMargins = Rect2i(10, 5, 20, 0);
    Container window(Rect2i(0, 0, 300, 200), CGS_CONTAINER_INVISIBLE);
    const std::unique_ptr<WindowModalG> graphics(style.createG(&window));
    ASSERT_EQ(window.getComponentCount(), 1);
    const Component* const text = window.getComponent(0);
    EXPECT_EQ(text->getRect().x, 10);
    EXPECT_EQ(text->getRect().w, 270);
    EXPECT_EQ(text->getRect().h, 40);
    graphics->setText("aa");
    EXPECT_EQ(static_cast<const Label*>(text)->getText()->getText(), "aa");
}
