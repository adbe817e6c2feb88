#pragma once
// A component that owns an ordered list of children (the first drawn behind, the last on top),
// draws its background through the graphics its container style builds, and passes rendering,
// updates, refreshes, clip groups, reload notices and input on to its children. Children are
// placed relative to the client origin (the position plus the left and top margins) and stored
// absolute.

#include "Component.h"

#include <vector>

class ContainerG;

class Container : public Component {
public:
    // The margins (left, top, right, bottom) go to both inset sets; without them the style's.
    Container(const Rect2i& iRect, int iStyle, const Rect2i* iMargins = nullptr);
    // Deletes the children from the front, then the graphics.
    ~Container() override;

    void addComponent(Component* iComp);
    // Before the child at the index (0 = behind all others).
    void insertComponent(Component* iComp, int iIndex);
    // The child keeps its absolute rectangle and has no parent.
    Component* removeComponent(Component* iComp);
    void deleteComponent(Component* iComp);
    void deleteAllComponents();
    int getComponentCount() const { return static_cast<int>(mComponents.size()); }
    Component* getComponent(int iIndex) const;
    const std::vector<Component*>& getComponents() const { return mComponents; }
    // The child's index, or -1.
    int find(const Component* iComp) const;

    // Inside the interface tree these are queued to run after the current event.
    bool isInInterface() const;
    void addComponentSafe(Component* iComp);
    void deleteComponentSafe(Component* iComp);
    void removeComponentSafe(Component* iComp);

    // Moves every child by the change of the left and top insets.
    void setMargins(const Rect2i& iMargins);
    const Rect2i& getMargins() const { return mMargins; }
    void setGraphicMargins(const Rect2i& iMargins);
    const Rect2i& getGraphicMargins() const { return mGraphicMargins; }
    int getClientX() const { return mRect.x + mMargins.x; }
    int getClientY() const { return mRect.y + mMargins.y; }
    int getClientWidth() const { return mRect.w - mMargins.x - mMargins.w; }
    int getClientHeight() const { return mRect.h - mMargins.y - mMargins.h; }
    Point2i getClientSize() const { return {getClientWidth(), getClientHeight()}; }
    // In the container's own client coordinates.
    Rect2i getClientRect() const { return {0, 0, getClientWidth(), getClientHeight()}; }
    ContainerG* getContainerG() const { return mContainerG; }

    void rollOverChildren();
    void rollOutChildren();

    int render() override;
    void refresh() override;
    void refreshDelimiter() override;
    void update() override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    // The component's own handling, then the hit children first to last.
    int onMouseEvent(const MouseEvent& iEvent) override;
    // The visible children last to first, except the one already tried.
    int onKeyEvent(const KeyEvent& iEvent) override;
    bool acceptsRollOver() const override { return false; }
    // The children move by the same delta; one refresh at the end when asked.
    void setPosition(int iX, int iY, bool iRefresh) override;
    using Component::setPosition;
    int preReload() override;
    int postReload() override;

protected:
    // The component's own handling; for the window container's dispatch.
    int onMouseEventSelf(const MouseEvent& iEvent) { return Component::onMouseEvent(iEvent); }

    std::vector<Component*> mComponents;
    ContainerG* mContainerG;
    Rect2i mMargins;
    Rect2i mGraphicMargins;

private:
    void place(Component* iComp);
    // Stops at the first non-zero code, which is logged with the function's name.
    template <typename F> int walkChildren(F iCall, const char* iFunction);
};
