#pragma once
// An application with only the managers a test gives it, a language table loaded with chosen texts
// and a recording 2D engine that also counts its message hook.

#include "engine2d/Engine2DRecording.h"
#include "main/ApplicationGeneric.h"
#include "main/Lang.h"

#include <functional>
#include <utility>
#include <vector>

class TestApplication : public ApplicationGeneric {
public:
    TestApplication() : ApplicationGeneric(WithoutManagers{}) {}
    // Takes ownership, deleting the manager it replaces; giving the same manager again keeps it.
    void setManager(Manager* const iManager) {
        Manager*& entry = mManagers[static_cast<std::size_t>(iManager->getId())];
        if (entry != iManager) {
            delete entry;
            entry = iManager;
        }
    }
    // From the highest id down, as the destructor does, for tests that must end them earlier.
    void deleteManagers() {
        for (auto manager = mManagers.rbegin(); manager != mManagers.rend(); ++manager) {
            delete *manager;
            *manager = nullptr;
        }
    }
    using ApplicationGeneric::createWhiteTextures;
    using ApplicationGeneric::loadPolices;
    void start() override { ++mStartCount; }
    int startCount() const { return mStartCount; }
    bool quitRequested() const { return mQuit; }
    void setState(const AppState iState) { mState = iState; }
    void setBasePath(const char* const iBasePath) { mBasePath = iBasePath; }
    void setFrameTime(const Time iFrameTime) { mFrameTime = iFrameTime; }

private:
    int mStartCount = 0;
};

class LoadedLang : public Lang {
public:
    explicit LoadedLang(std::vector<StringBase<char>> iTexts) {
        mTexts = std::move(iTexts);
        mKeys.resize(mTexts.size());
        mLoaded = true;
    }
};

class RecordingEngine2D : public Engine2DRecording {
public:
    explicit RecordingEngine2D(std::function<void()> iOnPrepare = {}) : mOnPrepare(std::move(iOnPrepare)) {}
    void prepareMessageBox() override {
        ++mPrepareCount;
        if (mOnPrepare) {
            mOnPrepare();
        }
    }
    int prepareCount() const { return mPrepareCount; }

private:
    std::function<void()> mOnPrepare;
    int mPrepareCount = 0;
};
