/*
 * Turns a lift's current geometry and caret state into a background picture and a caret picture.
 * refresh copies position, size and textures from the lift and its style into the two pictures,
 * and render draws what the last refresh left there, so a moved caret or a changed state needs
 * another refresh before it shows. Both variants follow this scheme and differ in the picture
 * class and in how many textures each picture takes.
 */
#include "LiftG.h"

#include "Image3Part.h"
#include "Lift.h"
#include "LiftGS.h"
#include "engine2d/Engine2D.h"
#include "engine2d/Image2D.h"
#include "input/Mouse.h"
#include "main/ApplicationGeneric.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

namespace {

// Position, size and texture come later from refresh, so the picture is made with zeros and null
// pointers.
Image2D* NewImage() {
    return getApplicationGeneric()->getEngine2D()->createImage2D(0.0f, 0.0f, nullptr, IMAGE2D_MODE_STRETCH, 0.0f, 0.0f,
                                                                 gColorWhite, nullptr);
}

// The first failure, logged under the function's name.
template <typename T> int RenderBoth(T& iFirst, T& iSecond, const char* const iFunction) {
    int err = iFirst.render();
    // The second picture is skipped once the first has failed, so a failed background leaves the
    // caret undrawn for that call.
    if (err == ERROR_OK) {
        err = iSecond.render();
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, iFunction);
    }
    return err;
}

} // namespace

int LiftG::getCaretState() const {
    // Holding the mouse wins over the position test: a dragged caret stays pressed even when the
    // cursor slips off it.
    if (mLift->isMouseReceiver()) {
        return LIFT_CARET_PRESSED;
    }
    const bool onCaret = mLift->isOnCaret(getApplicationGeneric()->getMouse().getCursor(0).mPosition);
    // Both tests must hold, so a cursor on the lift but beside the caret still gives released.
    return mLift->isRolledOver() && onCaret ? LIFT_CARET_ROLLED_OVER : LIFT_CARET_RELEASED;
}

LiftGStretched::LiftGStretched(const LiftGSStretched* const iStyle, Lift* const iLift)
    : LiftG(iStyle, iLift), mCaret(NewImage()), mBackground(NewImage()) {}

LiftGStretched::~LiftGStretched() {
    delete mCaret;
    delete mBackground;
}

int LiftGStretched::render() {
    return RenderBoth(*mBackground, *mCaret, "LiftGStretched::render");
}

int LiftGStretched::refresh() {
    const bool vertical = mLift->isVertical();
    const Rect2i& track = mLift->getTrackRect();
    mBackground->setPosition(track.x, track.y);
    mBackground->setSize(track.w, track.h, IMAGE2D_MODE_STRETCH);
    mBackground->setTexture(mStyle->getTexture(LiftGSStretched::getBackgroundSlot(vertical)));
    mCaret->setPosition(mLift->getCaretOrigin().x, mLift->getCaretOrigin().y);
    mCaret->setSize(mLift->getCaretSize().x, mLift->getCaretSize().y, IMAGE2D_MODE_STRETCH);
    // The slot depends on orientation and state: vertical and pressed gives 2 + 1 = 3, horizontal
    // and pressed gives 5 + 1 = 6.
    mCaret->setTexture(mStyle->getTexture(LiftGSStretched::getCaretSlot(vertical, getCaretState())));
    return ERROR_OK;
}

// Both pictures start on the lift's whole rectangle, and refresh fits them to track and caret.
// They are told the orientation here and not again, since refresh uses it just to choose textures.
LiftGSimple::LiftGSimple(const LiftGSSimple* const iStyle, Lift* const iLift)
    : LiftG(iStyle, iLift), mCaret(new Image3Part(iLift->getRect(), iLift->isVertical())),
      mBackground(new Image3Part(iLift->getRect(), iLift->isVertical())) {}

LiftGSimple::~LiftGSimple() {
    delete mCaret;
    delete mBackground;
}

void LiftGStretched::setClipGroup(ClipGroup2D* const iClipGroup) {
    mBackground->setClipGroup(iClipGroup);
    mCaret->setClipGroup(iClipGroup);
}

int LiftGSimple::render() {
    return RenderBoth(*mBackground, *mCaret, "LiftGSimple::render");
}

int LiftGSimple::refresh() {
    const bool vertical = mLift->isVertical();
    const Rect2i& track = mLift->getTrackRect();
    mBackground->setPosition(track.x, track.y, false);
    mBackground->setSize(track.w, track.h, false);
    mBackground->setTextures(mStyle->getTexture(LiftGSSimple::getBackgroundSlot(vertical, 0)),
                             mStyle->getTexture(LiftGSSimple::getBackgroundSlot(vertical, 1)),
                             mStyle->getTexture(LiftGSSimple::getBackgroundSlot(vertical, 2)));
    // Read once, so that the three parts of the caret show the same state.
    const int state = getCaretState();
    mCaret->setPosition(mLift->getCaretOrigin().x, mLift->getCaretOrigin().y, false);
    mCaret->setSize(mLift->getCaretSize().x, mLift->getCaretSize().y, false);
    // Horizontal, rolled over, middle part: 15 + 3 * 2 + 1 = slot 22.
    mCaret->setTextures(mStyle->getTexture(LiftGSSimple::getCaretSlot(vertical, state, 0)),
                        mStyle->getTexture(LiftGSSimple::getCaretSlot(vertical, state, 1)),
                        mStyle->getTexture(LiftGSSimple::getCaretSlot(vertical, state, 2)));
    return ERROR_OK;
}

void LiftGSimple::setClipGroup(ClipGroup2D* const iClipGroup) {
    mBackground->setClipGroup(iClipGroup);
    mCaret->setClipGroup(iClipGroup);
}
