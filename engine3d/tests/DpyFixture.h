#pragma once
// The display manager over the real device on SDL's offscreen driver, windowed on a main window of
// the layer, with the device's calls recorded; and display objects that log their draws.

#include "HrdwFixture.h"

#include "core/TsCore_MathTypes.h"
#include "objects/TsDpyObject.h"

#include <string>
#include <vector>

// Logs "<name>" at each draw, and the world translation x of every context it was queued under,
// newest first, as "<name>:<x>".
class FakeDpyObject final : public TsDpyObjectOf<TsDpyObject> {
public:
    FakeDpyObject(std::string name, std::vector<std::string>* log, bool* destroyed)
        : mName(std::move(name)), mLog(log), mDestroyed(destroyed) {}
    ~FakeDpyObject() override;
    bool Draw() override;

private:
    std::string mName;
    std::vector<std::string>* mLog;
    bool* mDestroyed;
};

class DpyFixture : public HrdwFixture {
protected:
    void TearDown() override;

    // A main window of that client size in parameter 56, then DpyManager::Init.
    void InitDisplay(int width = 64, int height = 48);
    FakeDpyObject* MakeObject(const std::string& name, bool* destroyed = nullptr);
    // A world matrix translated by x.
    static ts::math::Matrix World(float x);

    std::vector<std::string> mDraws;
};
