#pragma once
// The full-screen component over the main menu's hover buttons: moving the pointer onto hover
// button i shows picture i of its group. The hover buttons handle the clicks themselves.

#include "gui/Component.h"

#include <memory>
#include <vector>

class Button;
class Container;
class SelectionGroup;

class QD_MapComponent : public Component {
public:
    // Over the whole screen; the hover buttons and the pictures go to the owner.
    explicit QD_MapComponent(Container* iOwner);
    // The hover buttons and the shown picture stay with the owner; release deletes them.
    ~QD_MapComponent() override;

    SelectionGroup& get_group() const { return *mGroup; }
    // Added to the owner.
    void add_button(Button* iButton);
    // Deletes the hover buttons and every picture of the group; call before deleting the component.
    void release();

    // A move strictly inside an armed hover button selects its picture.
    int onMouseEvent(const MouseEvent& iEvent) override;

private:
    Container* mOwner;
    std::vector<Button*> mButtons;
    // Cleared by the move that selects, so a button that stays under the pointer selects on every
    // second move only.
    std::vector<bool> mArmed;
    std::unique_ptr<SelectionGroup> mGroup;
};
