#pragma once
// A vertical list of components of any height, stacked in an inner container, clipped to it and
// scrolled by a lift on its right. A left click or, with keyboard navigation, the arrow, Home and
// End keys select one item, which a picture of the current skin highlights.

#include "ComponentCallback.h"
#include "Container.h"

class ClipGroup2D;
class ContainerLiftGS;
class Image2D;
class Lift;

class ContainerLift : public Container {
public:
    // Style 7 stands for the default list style; the id must name a list style. The sound plays
    // on a selection by click or key.
    ContainerLift(const Rect2i& iRect, int iStyle, int iSound);
    ~ContainerLift() override;

    int getItemCount() const;
    Component* getItem(int iIndex) const;
    // Owned by the list from now on.
    void addItem(Component* iItem);
    // Deletes them; nothing is selected.
    void clearItems();
    // At least 1.
    void setScrollStep(int iStep);
    // -1 for none; calls the selection callback even when unchanged.
    void setSelected(int iIndex);
    int getSelected() const { return mSelected; }
    void setScroll(int iScroll);
    int getScroll() const { return mScroll; }
    int getScrollMax() const;
    void scrollToPercent(int iPercent);
    // Centres the selected item when it is not wholly in view.
    void ensureVisible();
    void selectAndShow(int iIndex);
    void setSelectable(const bool iSelectable) { mSelectable = iSelectable; }
    void setKeyboardNavigation(const bool iOn) { mKeyboardNavigation = iOn; }
    // Called with the list whenever setSelected runs.
    ComponentCallback& getCallback() { return mCallback; }
    Lift* getLift() const { return mLift; }
    const Image2D* getHighlight() const { return mHighlight; }

    int render() override;
    void refresh() override;
    int onMouseEvent(const MouseEvent& iEvent) override;
    int onKeyEvent(const KeyEvent& iEvent) override;
    void setPosition(int iX, int iY, bool iRefresh) override;
    using Container::setPosition;
    // The list's own parts take the parent's clip; its items keep the list's, cut to the parent's.
    void setClipGroup(ClipGroup2D* iClipGroup) override;

private:
    static void onScroll(Component* iLift, void* iList);
    void layoutItems();
    void updateScrollRange();
    void updateHighlight();
    // To the items' area within the parent's clip.
    void clipToItems();
    void playSound() const;

    Lift* mLift;
    int mSelected = -1;
    int mScrollStep;
    Container* mItems;
    ClipGroup2D* mClipGroup2D;
    int mScroll = 0;
    Image2D* mHighlight;
    ComponentCallback mCallback;
    int mSound;
    bool mSelectable = true;
    bool mKeyboardNavigation = false;
    const ContainerLiftGS* mStyle;
};
