#include "Application.h"

#include "GameErrorReport.h"
#include "QD_CursorManager.h"
#include "Settings.h"
#include "WindowInGame.h"
#include "WindowMain.h"

#include "KR_Exception.h"
#include "KR_MessagePump.h"
#include "kr_network/KR_NetworkManager.h"
#include "kr_sound/KR_SoundManager.h"
#include "gui/InterfaceManager.h"
#include "utils/Assert.h"
#include "utils/Log.h"

Application* gApplication = nullptr;

Application* GetApplication() {
    KIT_ASSERT(gApplication);
    return gApplication;
}

Application::Application() { gApplication = this; }

Application::Application(const WithoutManagers iTag) : ApplicationGeneric(iTag) { gApplication = this; }

Application::~Application() {
    preDestroy();
    // A host that never ran the application read no setup to give back.
    if (!isBeforeStart()) {
        mSetupOptions.save();
    }
    if (mSettings != nullptr) {
        mSettings->saveToFile();
        delete mSettings;
        mSettings = nullptr;
    }
    // Their queued messages, sockets and sounds go back while the engine's memory, sockets and
    // resources still run: the base destructor stops the engine.
    Korrin::KR_MessagePump::getSingleton()->unload();
    Korrin::KR_NetworkManager::getSingleton()->unload();
    Korrin::KR_SoundManager::destroy_singleton();
    gApplication = nullptr;
}

void Application::preDestroy() {
    // A window whose first show failed was never opened: no window container owns it.
    for (Window* const window : {static_cast<Window*>(mMainWindow), static_cast<Window*>(mInGameWindow)}) {
        if (window != nullptr && !window->isOpen()) {
            delete window;
        }
    }
    ApplicationGeneric::preDestroy();
    // The interface manager deleted the others.
    mMainWindow = nullptr;
    mInGameWindow = nullptr;
}

namespace {

// False when the window's own step threw.
template <class ShowStep> bool ShowGameWindow(Window& ioWindow, ShowStep iShow) {
    try {
        iShow();
        ioWindow.open();
        GetApplication()->getInterfaceManager()->activateWindow(&ioWindow);
    } catch (const Korrin::Exception& error) {
        ReportGameError(error.getFullDescription());
        return false;
    }
    return true;
}

} // namespace

void Application::showMainWindow() {
    if (mMainWindow == nullptr) {
        mMainWindow = new WindowMain;
    }
    if (ShowGameWindow(*mMainWindow, [this] { mMainWindow->show(); })) {
        KIT_LOG(LOG_KIND_INFO, "Application::showMainWindow", "Main menu shown");
    }
}

void Application::showInGameWindow() {
    if (mInGameWindow == nullptr) {
        mInGameWindow = new WindowInGame;
    }
    // Whatever a start broken off has set up goes, so that the next start begins from nothing.
    if (!ShowGameWindow(*mInGameWindow, [this] { mInGameWindow->start(); })) {
        mInGameWindow->end_match();
    }
}

void Application::suspend() {
    if (mMainWindow != nullptr) {
        mMainWindow->suspend();
    }
}

void Application::resume() {
    if (mMainWindow != nullptr) {
        mMainWindow->resume();
    }
}

void Application::quitGame() {
    if (mMainWindow != nullptr) {
        QD_CursorManager::getInstance().remove_cursors();
        mMainWindow->deleteAllComponents();
    }
    quit();
    // The loop ends at its next test, but this turn's update would still deliver messages (a
    // window below may have answered the same click) to a main window whose screens are gone.
    setUpdateFlag(false);
}
