/*
 * Swaps alternative buttons in and out of the owner, with mCurrent both naming the shown entry and
 * deciding whether the owner or the group deletes it.
 */
#include "SelectionGroup.h"

#include "gui/Button.h"

namespace {

// Just above the owner's first child.
constexpr int kShownPosition = 1;

} // namespace

SelectionGroup::~SelectionGroup() {
    deleteHidden();
}

void SelectionGroup::add(Button* const iEntry) {
    mEntries.push_back(iEntry);
    if (mEntries.size() == 1) {
        mCurrent = 1;
        mOwner->insertComponent(iEntry, kShownPosition);
    }
}

void SelectionGroup::select(const int iIndex) {
    if (iIndex == mCurrent || iIndex < 0 || iIndex > static_cast<int>(mEntries.size())) {
        return;
    }
    if (mCurrent != 0) {
        // removeComponent only detaches the button, which stays in mEntries and can be shown
        // again.
        mOwner->removeComponent(mEntries[mCurrent - 1]);
    }
    if (iIndex != 0) {
        mOwner->insertComponent(mEntries[iIndex - 1], kShownPosition);
    }
    mCurrent = iIndex;
}

void SelectionGroup::clear() {
    if (mCurrent != 0) {
        mOwner->deleteComponent(mEntries[mCurrent - 1]);
        // Erased so that deleteHidden, which skips nothing once mCurrent is 0, does not delete the
        // button a second time.
        mEntries.erase(mEntries.begin() + (mCurrent - 1));
        mCurrent = 0;
    }
    deleteHidden();
    mOwner = nullptr;
}

void SelectionGroup::deleteHidden() {
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        if (static_cast<int>(i) + 1 != mCurrent) {
            delete mEntries[i];
        }
    }
    mEntries.clear();
}
