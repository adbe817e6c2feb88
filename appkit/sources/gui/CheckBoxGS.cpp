/*
 * Fills the eight picture slots of a check-box look, from skin indices or from a file name
 * pattern, and makes the graphics object that shows them.
 */
#include "CheckBoxGS.h"

#include "CheckBoxG.h"
#include "utils/Assert.h"
#include "utils/StringBase.h"

namespace {

// Pressed comes first here, unlike in the button states; the order must match CheckBoxState.
constexpr const char* kStateWords[CHECKBOX_STATE_COUNT] = {"Pressed", "Released", "RolledOver", "Disabled"};

} // namespace

CheckBoxGSSimple::CheckBoxGSSimple(const int (&iSkinTextures)[6], const int iSound)
    : CheckBoxGS(kTextureCount, 0), mSound(iSound) {
    for (int slot = 0; slot < kTextureCount; ++slot) {
        // Slots 6 and 7, the disabled pair, reuse entries 2 and 3, the released pair.
        const int source = slot < 6 ? slot : slot - 4;
        setSkinTexture(slot, iSkinTextures[source]);
    }
}

CheckBoxGSSimple::CheckBoxGSSimple(const char* /*iKeyName*/, const char* const iFilePattern, const int iSound,
                                   const bool iWithDisabled)
    : CheckBoxGS(kTextureCount, 0), mSound(iSound) {
    const StringBase<char> iPattern = iFilePattern;
    KIT_ASSERT(iPattern.find("%s") != StringBase<char>::npos);
    for (int state = 0; state < CHECKBOX_STATE_COUNT; ++state) {
        // Changes the word but not the slot: unchecked disabled still fills slot 6, with the
        // "UncheckedReleased" picture.
        const int pictureState = state == CHECKBOX_DISABLED && !iWithDisabled ? CHECKBOX_RELEASED : state;
        for (const bool checked : {false, true}) {
            StringBase<char> word = checked ? "Checked" : "Unchecked";
            word += kStateWords[pictureState];
            setPatternTexture(getSlot(state, checked), iFilePattern, word.c_str());
        }
    }
}

CheckBoxG* CheckBoxGSSimple::createG(CheckBox* const iCheckBox) const {
    return new CheckBoxGSimple(this, iCheckBox);
}
