#pragma once
// The kit's system manager, apart from any engine: the screen size and a start-up flag.

#include "utils/Manager.h"
#include "utils/Point2i.h"

class SystemBase : public Manager {
public:
    SystemBase() = default;

    ManagerId getId() const override { return MANAGER_SYSTEM; }

    // Nothing to do: 0.
    static int initStatic();

    void setScreenSize(const Point2i& iSize) { mScreenSize = iSize; }
    const Point2i& getScreenSize() const { return mScreenSize; }
    // Set by the game's start-up; nothing reads it.
    void setFlag(const bool iFlag) { mFlag = iFlag; }
    bool isExitRequested() const { return false; }

private:
    bool mFlag = false;
    Point2i mScreenSize{800, 600};
};
