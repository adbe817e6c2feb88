#pragma once
// The window of everything before a match: the main menu, the player selection, the credits and a
// notice for the entries without a screen. Its buttons send commands to the game manager; its
// states follow the game manager's answers. While it is shown it drives the game manager's update
// and the player cursors, and it hands over to the in-game window when a match starts; it keeps
// doing both, empty, during the match.

#include "gui/Window.h"

#include "KR_Entity.h"
#include "KR_MessageType.h"
#include "KR_StateMachine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Button;
class ClipGroup2D;
class Label;
class QD_Cursor;
class QD_MapComponent;

class WindowMain : public Window, public Korrin::KR_StateMachine, public Korrin::KR_Entity {
public:
    // States as the game manager's mode values number them, and the hand-over to a match.
    enum MenuState : std::uint32_t {
        STATE_MENU = 0,
        STATE_SOLO = 1,
        STATE_NETWORK = 2,
        STATE_OPTIONS = 3,
        STATE_CREDITS = 4,
        STATE_SHOP = 5,
        STATE_SPELL_BOOK = 6,
        STATE_START = 7,
    };
    static constexpr int kSlotCount = 4;

    WindowMain();
    // Its components, the player cursors it holds and its message links go.
    ~WindowMain() override;

    // Builds the main menu from state 0; called before the window is opened.
    void show();
    // The application's suspend and resume hooks.
    void suspend();
    void resume();

    void update() override;
    // A right click goes back to the main menu, or quits from it.
    int onMouseEvent(const MouseEvent& iEvent) override;
    void activated() override;
    void deactivated() override;
    bool receiveMessage(Korrin::KR_Message* message) override;

    bool isPaused() const { return mPaused; }
    bool isSuspended() const { return mSuspended; }

protected:
    bool StateHandler(Korrin::StateMachineEvent event, std::uint32_t state) override;

private:
    // Linked while the player selection is shown.
    static constexpr Korrin::KR_MESSAGETYPE kSelectionMessages[] = {
        Korrin::KR_MSG_SLOT_FREED, Korrin::KR_MSG_SLOT_TAKEN, Korrin::KR_MSG_SLOT_AVATAR_CHANGED,
        Korrin::KR_MSG_MATCH_STARTS};

    // WindowMainMenu.cpp
    void buildMainMenu();
    void tearMainMenuDown();
    // WindowMainSelection.cpp
    void buildPlayerSelection();
    void tearPlayerSelectionDown();
    void onSlotTaken(std::uint16_t iNetId);
    void onSlotChanged(std::uint16_t iNetId);
    void onSlotFreed(int iSlot);
    // WindowMainCredits.cpp
    void buildCredits();
    void scrollCredits();
    void deleteCredits();

    void showNotice();
    // Deletes the child and nulls the pointer; nothing for a null one.
    template <class T> void deleteChild(T*& ioChild) {
        if (ioChild != nullptr) {
            deleteComponent(ioChild);
            ioChild = nullptr;
        }
    }
    // Everything goes so that the in-game window takes over.
    void handOver();
    void setStateNow(std::uint32_t iState);

    Button* mMenuBackground = nullptr;
    QD_MapComponent* mMenuMap = nullptr;
    Button* mNotice = nullptr;
    std::vector<Button*> mPortraits;
    Button* mSelectionBackground = nullptr;
    QD_Cursor* mSlotMarkers[kSlotCount] = {};
    Label* mSlotLabels[kSlotCount] = {};
    Button* mStartButton = nullptr;
    bool mSuspended = false;
    bool mPaused = false;
    bool mStartRequested = false;
    std::string mMusicName = "amb_magenoir";
    std::string mMusicResource = "*amb_magenoir*";
    Button* mCreditsText = nullptr;
    Button* mCreditsBackground = nullptr;
    // The screen: the credits' characters beyond it are not drawn.
    std::unique_ptr<ClipGroup2D> mCreditsClip;
    float mScrollRemainder = 0.0f;
};
