#pragma once
// The game's application played by a script instead of a player: past the logos, into the player
// selection (solo or network), a portrait of its table once the local avatar is there (a client
// the one after the server's), Start once the picks have arrived, then its own panel's attack icon
// until the match is won or lost; a right click back to the menu, the next match, and a right
// click to quit. In a network match both players first show each other their cursors, each seen
// on the other's screen. Each pick and each outcome is printed, and so are, once play starts, the
// forms and maxima of the local avatar and of every avatar. Each stage has a time limit of its
// own, so that any number of matches can be played: getting to the main menu, each match from the
// menu back to it, and the quit after the last.

#include "CursorSighting.h"
#include "PointerScript.h"

#include "front/Application.h"

#include <chrono>
#include <optional>

class QD_Cursor;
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
    // This match's portrait, clicked once the local avatar is there and again while that avatar
    // lacks its form; then Start, but not at a client, and at a server only once the client's
    // avatar has the form the client's script picks.
    void chooseInSelection();
    // Prints the pick with the first click of a match.
    void clickPortrait(int iMatch, const Point2i& iCentre, int iForm);
    // At the server: whether the client's avatar has its pick's form; a time limit from the client's
    // taking its slot fails the run.
    bool hasOtherPicked(int iMatch);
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

    // In a network match, before the player plays on or leaves, each machine shows its cursor at a
    // point of its role and waits until the other's cursor was sent to the other role's point in
    // this match and stands there: the client shows its own first, the server answers once it has
    // seen it and waits until the client's cursor is sent off again, the sign that the client has
    // seen the answer. False once this match's exchange is over; a time limit fails the run.
    bool showingCursors();
    void startShowingCursors();
    // The other human player's cursor, null once that player has gone.
    static const QD_Cursor* otherCursor();
    // Once a frame of a network run: what the sighting sees of the other player's cursor.
    void watchOtherCursor();
    void reportCursorSeen(const Point2i& iAt) const;

    static bool sFinished;

    PointerScript mPointer;
    bool mNetwork = false;
    int mMatches = 1;
    int mOutcomes = 0;
    // The match whose outcome is already printed.
    bool mOutcomeShown = false;
    // The match whose start of play is already printed.
    bool mPlayShown = false;
    bool mInSelection = false;
    int mPickClicks = 0;
    Clock::time_point mLastPickClick;
    std::optional<Clock::time_point> mOtherPickDeadline;
    // Frames to let the game answer the last click before the next decision.
    int mSettleFrames = 0;
    int mStage = 0;
    Clock::time_point mDeadline;
    // The windows of the first match, which every later one must reuse.
    const Window* mFirstMainWindow = nullptr;
    const Window* mFirstInGameWindow = nullptr;
    bool mWindowsReused = true;

    enum class CursorStep { Showing, Answering, Done };
    // The match whose cursor exchange is under way or over.
    int mCursorMatch = 0;
    CursorStep mCursorStep = CursorStep::Done;
    Clock::time_point mCursorDeadline;
    CursorSighting mSighting;
};
