/*
 * Gives the modal-window style its default buttons and builds the graphics that go with it. The
 * style's constructor sizes the button list, then fills in the language texts. The graphics object
 * puts one label into the window and keeps plain pointers to style and window, so both must still
 * exist when refresh runs.
 */
#include "WindowModalGS.h"

#include "Container.h"
#include "Label.h"
#include "engine2d/Text.h"
#include "main/ApplicationGeneric.h"
#include "main/Lang.h"

namespace {

// Language text ids in button order.
constexpr int kButtonTexts[] = {10, 11, 12, 13};

} // namespace

WindowModalGS::WindowModalGS() : ComponentGS(0, 0) {
    resizeButtons(static_cast<int>(std::size(kButtonTexts)));
    for (std::size_t i = 0; i < mButtonData.size(); ++i) {
        mButtonData[i].mText = getLangText(kButtonTexts[i]);
    }
}

void WindowModalGS::resizeButtons(const int iCount) {
    const std::size_t old = mButtonData.size();
    mButtonData.resize(static_cast<std::size_t>(iCount));
    // Growing from 4 to 6 gives the new entries ids 4 and 5; shrinking skips the loop.
    for (std::size_t i = old; i < mButtonData.size(); ++i) {
        mButtonData[i].mId = static_cast<int>(i);
    }
}

WindowModalG* WindowModalGSSimple::createG(Container* const iWindow) const {
    return new WindowModalGSimple(this, iWindow);
}

WindowModalGSimple::WindowModalGSimple(const WindowModalGS* const iStyle, Container* const iWindow)
    : WindowModalG(iStyle, iWindow),
      mLabel(new Label(Rect2i(iStyle->mTextMargins.x, iStyle->mTextMargins.y,
                              iWindow->getClientWidth() - iStyle->mTextMargins.x - iStyle->mTextMargins.w,
                              iStyle->mTextHeight),
                       "", iStyle->mTextColor, TEXT_FLAG_ALIGN_H_CENTERED,
                       getApplicationGeneric()->getPolice(iStyle->mTextPolice))) {
    iWindow->addComponent(mLabel);
}

void WindowModalGSimple::setText(const StringBase<char>& iText) {
    mLabel->setText(iText);
}

void WindowModalGSimple::refresh() {
    const Rect2i& margins = mStyle->mTextMargins;
    // The same width as in the constructor, taken again from the current client area: 400 with
    // side margins of 10 gives 380. The label's position is left alone.
    mLabel->setSize(mWindow->getClientWidth() - margins.x - margins.w, mStyle->mTextHeight, true);
}
