// Check boxes: their pictures by state, toggling by a click, and the sound and callback.

#include "WidgetFixture.h"

#include "gui/CheckBox.h"
#include "gui/CheckBoxG.h"
#include "gui/CheckBoxGS.h"

namespace {

constexpr int kStyle = CGS_FIRST_FREE;
// Given to the style on installation and expected back from the sound recorder after each click.
constexpr int kSound = 2;

class CheckBoxTest : public WidgetTest {
protected:
    // Fills the one style slot, then builds the skin from it. A test may call it again to replace
    // the style. The flag tells whether the disabled states have pictures of their own; the %s
    // stands for the state words, as in "UncheckedReleased".
    void Install(const bool iWithDisabled) {
        mStyles->reserveStyles(kStyle + 1);
        mStyles->setComponentGS(kStyle, new CheckBoxGSSimple("CGS_CHECKBOX", "checkBox%s.png", kSound, iWithDisabled));
        MakeSkin();
    }
    // A box at (10, 10) of 20 x 20 in an open window.
    CheckBox* ShowBox() {
        auto* const box = new CheckBox(10, 10, 20, 20, kStyle);
        // The lambda captures nothing because the callback takes a plain function; the list of
        // calls travels as its data pointer.
        box->getCallback().set(
            [](Component* const iSender, void* const iCalls) {
                static_cast<std::vector<Component*>*>(iCalls)->push_back(iSender);
            },
            &mCalls);
        Show(box);
        return box;
    }
    // The cast is unchecked. It holds because kStyle is always filled with a CheckBoxGSSimple, so
    // a test using another kind of style must not call this.
    std::string Picture(const CheckBox& iBox) const {
        return PictureOf(static_cast<const CheckBoxGSimple*>(iBox.getCheckBoxG())->getImage());
    }

    std::vector<Component*> mCalls;
};

} // namespace

TEST_F(CheckBoxTest, EachStateShowsItsPictureAndTheDisabledOnesFallBackToReleased) {
    const struct {
        bool withDisabled;
        bool checked;
        const char* disabled;
    } cases[] = {
        {true, false, "checkBoxUncheckedDisabled.png"},
        {true, true, "checkBoxCheckedDisabled.png"},
        {false, false, "checkBoxUncheckedReleased.png"},
        {false, true, "checkBoxCheckedReleased.png"},
    };
    for (const auto& c : cases) {
        Install(c.withDisabled);
        // The box lives for one pass only, so it is gone before the next pass replaces the style
        // it was built from.
        CheckBox box(Rect2i(0, 0, 20, 20), kStyle);
        box.setChecked(c.checked);
        const std::string word = c.checked ? "Checked" : "Unchecked";
        EXPECT_EQ(Picture(box), "checkBox" + word + "Released.png");
        box.setRolledOver(true);
        EXPECT_EQ(Picture(box), "checkBox" + word + "RolledOver.png");
        // The capture is set on the interface, behind the box's back, so the box must be refreshed
        // before its picture follows. It is still rolled over, which pressed requires as well.
        mInterface->setMouseReceiver(&box);
        box.refresh();
        EXPECT_EQ(Picture(box), "checkBox" + word + "Pressed.png");
        // Given back before the box goes out of scope, so the interface is not left pointing to a
        // dead component.
        mInterface->removeMouseReceiver(&box);
        box.setEnabled(false);
        EXPECT_EQ(Picture(box), c.disabled);
        EXPECT_EQ(mNames.at(box.getCheckBoxG()->getDefaultTexture()), "checkBoxCheckedReleased.png")
            << "whatever the state and the checked flag";
        const Image2D* const image = static_cast<const CheckBoxGSimple*>(box.getCheckBoxG())->getImage();
        EXPECT_EQ(image->getWidth(), 20.0f);
        EXPECT_EQ(image->getMode(), IMAGE2D_MODE_STRETCH);
    }
}

// Each completed click flips the flag, plays one sound and makes one callback. The pointer stays
// over the box afterwards, hence the rolled-over picture rather than the released one.
TEST_F(CheckBoxTest, AClickTogglesPlaysTheSoundAndCallsBack) {
    Install(true);
    CheckBox* const box = ShowBox();
    Click(15, 15);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(mSound->mPlayed, std::vector<int>{kSound});
    EXPECT_EQ(mCalls, std::vector<Component*>{box});
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr);
    EXPECT_EQ(Picture(*box), "checkBoxCheckedRolledOver.png");

    Click(15, 15);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(mCalls.size(), 2u);

    box->setChecked(true);
    EXPECT_EQ(mCalls.size(), 2u) << "setting the flag is no user change";
    EXPECT_EQ(mSound->mPlayed.size(), 2u);
}

// Half a click is not enough, whichever half is missing: neither the flag, the sound nor the
// callback may react.
TEST_F(CheckBoxTest, ReleasingOutsideOrWithoutAPressChangesNothing) {
    Install(true);
    CheckBox* const box = ShowBox();
    Move(15, 15);
    Press();
    EXPECT_EQ(mInterface->getMouseReceiver(), box);
    EXPECT_EQ(Picture(*box), "checkBoxUncheckedPressed.png");
    Move(100, 100);
    Release();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr) << "the capture ends anyway";
    EXPECT_EQ(Picture(*box), "checkBoxUncheckedReleased.png");

    // A press elsewhere, then the release over the box.
    Press();
    // The press before this move was made at (100, 100), outside the box, so the box never took
    // the capture.
    Move(15, 15);
    Release();
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(mCalls.empty());
    EXPECT_TRUE(mSound->mPlayed.empty());
}

TEST_F(CheckBoxTest, ADisabledBoxOrAnotherButtonOrCursorIgnoresClicks) {
    Install(true);
    CheckBox* const box = ShowBox();
    Move(15, 15);
    // Each wrong input gets a full press and release over the box, so a toggle would show if
    // either were accepted.
    mInterface->onMouseEvent(MouseEvent(1, false, 0));
    mInterface->onMouseEvent(MouseEvent(1, 0));
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr);
    Move(15, 15, 1);
    Press(1);
    Release(1);
    box->setEnabled(false);
    Click(15, 15);
    EXPECT_FALSE(box->isChecked());
    // The empty list also rules out two toggles that cancel each other out and leave the box
    // unchecked.
    EXPECT_TRUE(mCalls.empty());
    EXPECT_EQ(Picture(*box), "checkBoxUncheckedDisabled.png");
}
