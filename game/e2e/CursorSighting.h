#pragma once
// The other player's cursor as a script sees it through one match, a frame at a time: the target
// that player's machine last sent and whether the cursor has got there. A cursor brings its target
// along from the lobby into the match; that one was not sent in the match, the first that differs
// from it was, and so was every later one.

#include "utils/Point2i.h"

#include <optional>

class CursorSighting {
public:
    // A match begins: the next target seen is the one the cursor brought along.
    void restart();
    // Once a frame while the other player has a cursor.
    void see(const Point2i& iTarget, bool iArrived);
    // Once a frame while the other player has none.
    void seeNone();

    // Sent to the point in this match and standing there: a cursor that passes through the point
    // on its way to another does not count.
    bool isAt(const Point2i& iPoint) const;
    // Sent to the point in this match and not elsewhere since, whether there yet or not.
    bool isSentTo(const Point2i& iPoint) const;

private:
    std::optional<Point2i> mBroughtTarget;
    bool mSentInMatch = false;
    // As last seen; none while there is no cursor.
    std::optional<Point2i> mTarget;
    bool mArrived = false;
};
