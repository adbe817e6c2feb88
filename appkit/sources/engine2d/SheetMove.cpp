/*
 * Holds the controller and passes each progress to it; compute then calls back into the sheet's
 * drawGrid, whose result comes back through animate.
 */
#include "SheetMove.h"

#include "SheetMoveControler.h"
#include "utils/ErrorCode.h"

SheetMove::SheetMove() = default;

SheetMove::~SheetMove() = default;

int SheetMove::setController(SheetMoveControler* const iController, const int iValue) {
    mController.reset(iController);
    mValue = iValue;
    return ERROR_OK;
}

int SheetMove::animate(const float iProgress) {
    if (mController == nullptr) {
        return ERROR_INVALID;
    }
    return mController->compute(iProgress);
}

int SheetMove::setDefaultController(const Rect2i& iSource, const Rect2i& iDestination, const int iValue) {
    // Goes through the virtual setController, so an override sees the default controller too.
    return setController(new SheetMoveControlerDefault(*this, iSource, iDestination), iValue);
}
