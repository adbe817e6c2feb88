#pragma once
// The game's application played by a script instead of a player: past the logos, into the player
// selection (solo or network), a portrait (a client the one after the server's), Start, then its
// own panel's attack icon until the match is won or lost; a right click back to the menu, the next
// match, and a right click to quit. Each outcome is read from the in-game window's state and
// printed, and so are, once play starts, the forms and maxima of the local avatar and of every
// avatar. Each stage has a time limit of its own, so that any number of matches can be played:
// getting to the main menu, each match from the menu back to it, and the quit after the last.

#include "PointerScript.h"

#include "front/Application.h"

#include <chrono>

class Window;

class ScriptedApplication : public Application {
public:
    // From the command line: "solo" or "network", then the number of matches (1 by default).
    ScriptedApplication();

    void update() override;
    // Finished when every match had its outcome.
    void quitGame() override;

    // Whether the last script ran to its end: every match played to an outcome, then the quit.
    static bool isFinished() { return sFinished; }

private:
    using Clock = std::chrono::steady_clock;

    void decide();
    void chooseInSelection();
    void playMatch();
    // Once a match's play starts: the local avatar's form and maxima, then every avatar's as this
    // machine holds them, so that two machines can be compared.
    void reportPlay();
    // The centre of the local avatar's spell-bar icon of its first attack spell; false while
    // there is none.
    bool findAttackIcon(Point2i& oAt) const;
    void noteWindows();
    // Renews the deadline when the stage (0 before the first match, then the match's number, then
    // one past the last for the quit) is a new one.
    void enterStage(int iStage);
    std::chrono::seconds stageLimit() const;
    void reportOverrun() const;
    void clickThen(const Point2i& iAt, int iButton);
    bool isLogoShown() const;

    static bool sFinished;

    PointerScript mPointer;
    bool mNetwork = false;
    int mMatches = 1;
    int mOutcomes = 0;
    // The match whose outcome is already printed.
    bool mOutcomeShown = false;
    // The match whose start of play is already printed.
    bool mPlayShown = false;
    bool mPortraitChosen = false;
    // Frames to let the game answer the last click before the next decision.
    int mSettleFrames = 0;
    Clock::time_point mJoinedAt;
    bool mJoined = false;
    int mStage = 0;
    Clock::time_point mDeadline;
    // The windows of the first match, which every later one must reuse.
    const Window* mFirstMainWindow = nullptr;
    const Window* mFirstInGameWindow = nullptr;
    bool mWindowsReused = true;
};
