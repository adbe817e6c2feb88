#pragma once
// The manager that owns the GUI: the root container of the open windows, the queue of deferred
// changes to the component tree, the mouse receiver (capture), the key receiver (focus), the
// rolled-over component, the info-tip request and the hit shape every component shares. Every
// entry runs between a begin and an end of event; the end works off the queue, so no container
// changes its children while it walks them.

#include "InfoTipData.h"
#include "utils/Manager.h"
#include "utils/Time.h"

#include <deque>
#include <memory>
#include <vector>

class Component;
class ComponentDelimiterDefault;
class Container;
class ContainerWindow;
class InfoTip;
class KeyEvent;
class MouseEvent;
class Window;

enum ActionKind : int {
    ACTION_ADD = 0,
    ACTION_OPEN_WINDOW = 1,
    ACTION_REMOVE = 2,
    ACTION_DELETE = 3,
    ACTION_CLOSE_WINDOW = 4,
    ACTION_REFRESH_MOUSE = 6,
    ACTION_WINDOW_TO_FRONT = 7,
    ACTION_WINDOW_TO_BACK = 8,
    ACTION_COMPONENT_TO_FRONT = 9,
    ACTION_COMPONENT_TO_BACK = 10,
};

struct Action {
    Component* mCompTarget;
    int mKind;
    // Only for adds.
    Container* mContForAdd;
};

class InterfaceManager : public Manager {
public:
    InterfaceManager();
    // Deletes the window container, and with it every open window, then what is still queued to
    // be added, opened or deleted.
    ~InterfaceManager() override;

    ManagerId getId() const override { return MANAGER_INTERFACE; }
    // Creates the info tip and the window container over the 2D engine's screen, in container style 7.
    int init() override;
    // Once a frame: the windows' update, then the info tip's, inside an event bracket.
    int update() override;
    // The windows, then the info tip when it shows.
    int render();

    // Every mouse event of the four cursors; the mouse receiver, else the window container, gets it.
    void onMouseEvent(const MouseEvent& iEvent);
    // The key receiver first; when it refuses, the window container (skipping the receiver).
    void onKeyEvent(const KeyEvent& iEvent);

    // Queued, with a refresh of the roll-over; the mouse receiver is released at once.
    void openWindow(Window* iWindow);
    void closeWindow(Window* iWindow);
    void activateWindow(Window* iWindow);
    ContainerWindow* getWindowContainer() const { return mWindowCont; }

    // An add needs its container.
    void pushAction(Component* iTarget, int iKind, Container* iContainer = nullptr);
    // Drops every queued action naming the component as target or container.
    void removeActionsFor(const Component* iComponent);

    void setMouseReceiver(Component* iReceiver);
    void removeMouseReceiver(Component* iReceiver);
    Component* getMouseReceiver() const { return mComponentEventMouseReceiver; }
    void setKeyReceiver(Component* iReceiver);
    void removeKeyReceiver(Component* iReceiver);
    Component* getKeyReceiver() const { return mComponentEventKeyReceiver; }
    // Skipped by the containers while a refused key event goes round again.
    const Component* getKeyComponentTried() const { return mKeyComponentTried; }

    // Kept unless the stored candidate keeps its roll-over.
    void setNextRolledOver(Component* iComponent);
    Component* getRolledOver() const { return mRolledOver; }
    // A delay of -1 takes the default delay.
    void setNextInfoTip(const InfoTipData& iRequest);
    const InfoTipData& getNextInfoTip() const { return mNextInfoTip; }
    bool isInfoTipEnabled() const { return mInfoTipEnabled; }
    void setInfoTipEnabled(const bool iEnabled) { mInfoTipEnabled = iEnabled; }
    int getInfoTipStyle() const { return mInfoTipStyle; }
    // A tip that exists is replaced by a new one of that style.
    void setInfoTipStyle(int iStyle);
    InfoTip* getInfoTip() const { return mInfoTip; }

    ComponentDelimiterDefault* getDefaultDelimiter() const { return mDefaultDelimiter; }
    void refreshAll();
    // Every component's destructor: clears the references to it, without its hooks, the info tip
    // drops it as content, and its queued actions go, deleting the components queued into it.
    void forget(const Component* iComponent);

private:
    // Empties the queue, giving the components it held that belong to no container.
    std::vector<Component*> takeUnowned();
    void deleteInfoTip();
    // removeActionsFor a container that goes: a component queued into it and in no container yet
    // had no other owner, and is deleted.
    void dropActionsOfGoing(const Component* iContainer);
    void beginEvent(bool iMove);
    void endEvent(bool iMove);
    void processActions();
    void execute(const Action& iAction);
    void openQueuedWindow(const Action& iAction);
    void closeQueuedWindow(Window* iWindow);
    void moveWindow(Window* iWindow, bool iToFront);
    void moveComponent(Component* iComponent, bool iToFront);
    void releaseMouseReceiver();
    // The last index of a window whose priority is not above the priority; -1 when none.
    int getLastIndexOfPriority(int iPriority) const;
    // The number of windows of a lower priority.
    int getFirstIndexOfPriority(int iPriority) const;
    // The window at the last index of the priority when it has that priority, else null.
    Window* getActiveWindowOfPriority(int iPriority) const;

    std::deque<Action> mActions;
    ContainerWindow* mWindowCont = nullptr;
    Component* mComponentEventMouseReceiver = nullptr;
    Component* mComponentEventKeyReceiver = nullptr;
    Component* mRolledOver = nullptr;
    Component* mNextRolledOver = nullptr;
    Component* mKeyComponentTried = nullptr;
    int mInfoTipStyle = 7;
    InfoTip* mInfoTip = nullptr;
    InfoTipData mNextInfoTip;
    bool mInfoTipEnabled = true;
    Time mInfoTipDelay{500};
    ComponentDelimiterDefault* mDefaultDelimiter;
    bool mProcessing = false;
};
