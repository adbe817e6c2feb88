/*
 * Builds the managers, drives the frames and finds the files of the program. The constructor
 * creates the first managers and installs the hooks; run adds the 2D engine and the sound,
 * initialises the managers in slot order, starts the application and then repeats system update,
 * pause, update and render until a quit. The hooks are plain functions that reach the application
 * through one global pointer, so both are set up together and taken down together. File requests
 * ask the opened big files in the order they were added, then fall back to files outside them.
 */
#include "ApplicationGeneric.h"

#include "Lang.h"
#include "engine2d/Engine2D.h"
#include "engine2d/Police.h"
#include "engine2d/Text.h"
#include "gui/ComponentGSManager.h"
#include "gui/InterfaceManager.h"
#include "gui/LabelGS.h"
#include "gui/SkinManager.h"
#include "input/InputManager.h"
#include "io/ArchiveFiles.h"
#include "io/BigFile.h"
#include "io/LocalFiles.h"
#include "io/StreamFileR.h"
#include "io/StreamMemoryRBF.h"
#include "resources/TsRawData.h"
#include "sound/SoundManager.h"
#include "system/SystemTarsel.h"
#include "utils/ApplicationHooks.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"
#include "utils/MsgBox.h"
#include "utils/ReleaseAndNull.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

// Set by the constructor and cleared at the end of the destructor. It does not own the
// application.
ApplicationGeneric* gApplicationGeneric = nullptr;

namespace {

constexpr int kLangFileNotFound = 44;
constexpr int kLangRenderError = 2;
constexpr int kSdkVersion = 1300;
constexpr int kChannelCount = 8;
constexpr int kFullVolume = 255;

// A file of the working folder (one the program wrote), a file the streams read from the resource
// archive, or a picture of the archive under its used-size name.
bool LocalOrResourceFileExists(const char* const iPath) {
    const StringBase<char> completed = CompletePath(iPath);
    // With an error code the test does not throw: a path that cannot be examined counts as not
    // found.
    std::error_code error;
    if (std::filesystem::is_regular_file(LocalPath(completed.c_str()), error)) {
        return true;
    }
    TsRawData* file = nullptr;
    // Only the result matters here; the file opened for the test is given back at once.
    const bool found = OpenArchiveFile(completed.c_str(), false, file) == ERROR_OK;
    releaseAndNull(file);
    // The name table is there once the system manager has started the engine; the test completes the path itself.
    return found || (SystemTarsel::getRscUID() != nullptr && SystemTarsel::textureExists(iPath));
}

void PrepareMessageBox() {
    // Peeked, because a message box can come up before run has created the engine.
    Engine2D* const engine2D = gApplicationGeneric->peekEngine2D();
    if (engine2D != nullptr) {
        engine2D->prepareMessageBox();
    }
}

void PauseUpdates() {
    gApplicationGeneric->setUpdateFlag(false);
}

const char* ErrorText(const int iCode) {
    return gApplicationGeneric->getErrorText(iCode);
}

const char* LoadedLangText(const int iLang) {
    // Null while no language table is loaded, so the caller needs a text of its own for that case.
    return isLangLoaded() ? getLangCText(iLang) : nullptr;
}

void Quit() {
    gApplicationGeneric->quit();
}

} // namespace

// The common part of both constructors. All slots start null, so the peek functions and the
// destructor work however many managers get created.
ApplicationGeneric::ApplicationGeneric(WithoutManagers)
    : mManagers(MANAGER_COUNT, nullptr), mEngine2DKind(ENGINE2D_KIND_TARSEL), mSoundManagerKind(SOUND_MANAGER_EMPTY) {
    // Set before the hooks are installed, since every hook but LoadedLangText dereferences it.
    gApplicationGeneric = this;
    mState = APPSTATE_CONSTRUCTED;
    SetApplicationHooks({PrepareMessageBox, PauseUpdates, ErrorText, LoadedLangText, Quit});
}

ApplicationGeneric::ApplicationGeneric() : ApplicationGeneric(WithoutManagers{}) {
    // The delegated constructor has already reported APPSTATE_CONSTRUCTED; the state goes back
    // until the managers exist.
    mState = APPSTATE_CONSTRUCTING;
    // Logged; run reports a failure before anything reads the archive.
    mSystemStart = SystemTarsel::initStatic();
    InitLog();
    const StringBase<char> dashes(std::string(86, '-').c_str());
    StringBase<char> name("Execution de ");
    name += mName;
    StringBase<char> version("Version SDK : ");
    version << std::int32_t(kSdkVersion);
    // The loop holds bare pointers into the three strings above, which therefore have to be named
    // variables and not temporaries.
    for (const char* const line : {dashes.c_str(), name.c_str(), version.c_str(), dashes.c_str()}) {
        KIT_LOG(LOG_KIND_INFO, "ApplicationGeneric::ApplicationGeneric", line);
    }
    mManagers[MANAGER_INTERFACE] = new InterfaceManager;
    mManagers[MANAGER_INPUT] = new InputManager;
    mManagers[MANAGER_SKIN] = new SkinManager;
    ComponentGSManager* const styles = new ComponentGSManager;
    mManagers[MANAGER_COMPONENTGS] = styles;
    styles->createDefaultStyles();
    mManagers[MANAGER_LANG] = new Lang;
    mManagers[MANAGER_SYSTEM] = new SystemTarsel;
    mState = APPSTATE_CONSTRUCTED;
}

ApplicationGeneric::~ApplicationGeneric() {
    KIT_LOG(LOG_KIND_TRACE, "ApplicationGeneric::~ApplicationGeneric",
            "Entrée dans ApplicationGeneric::~ApplicationGeneric()");
    // Leaves the interface slot null, so the loop below logs -1 for it and deletes nothing.
    preDestroy();
    // Managers go in the reverse order of their slots, so the order of the slot ids decides which
    // manager may still use which during its destruction.
    for (int id = MANAGER_COUNT - 1; id >= 0; --id) {
        Manager*& manager = mManagers[static_cast<std::size_t>(id)];
        if (id == MANAGER_ENGINE2D) {
            // Their references go back while the 2D engine is still there.
            releaseTexGames();
        }
        StringBase<char> text("Destruction du manager ");
        text << static_cast<std::int32_t>(manager != nullptr ? manager->getId() : -1);
        KIT_LOG(LOG_KIND_TRACE, "ApplicationGeneric::~ApplicationGeneric", text.c_str());
        delete manager;
        // The reference writes through to the slot: a later destructor that peeks at this manager
        // gets null and not a dangling pointer.
        manager = nullptr;
    }
    // Last, because the managers' destructors may still log or ask the application for something.
    SetApplicationHooks({});
    gApplicationGeneric = nullptr;
}

void ApplicationGeneric::preDestroy() {
    KIT_LOG(LOG_KIND_TRACE, "ApplicationGeneric::preDestroy", "Entrée dans ApplicationGeneric::preDestroy()");
    mStatsText.reset();
    // The windows' texts go before their fonts, and the fonts' glyphs before the 2D engine.
    delete mManagers[MANAGER_INTERFACE];
    // Keeps the destructor's loop from deleting the same manager a second time.
    mManagers[MANAGER_INTERFACE] = nullptr;
    mPolice.clear();
}

void ApplicationGeneric::setUpChannels(SoundManager& ioSound) {
    ioSound.setChannelCount(kChannelCount);
    ioSound.setChannelGroupCount(CHANNEL_GROUP_COUNT_DEFAULT);
    ioSound.setChannelGroup1({0, 1});
    ioSound.setChannelGroupVolume(1, kFullVolume);
    // The second number follows the channel count: with 8 channels the pair is {1, 7}.
    ioSound.setChannelGroup0({1, kChannelCount - 1});
    ioSound.setChannelGroupVolume(0, kFullVolume);
}

// Runs the program from start to quit. An error is returned for a failure before the main loop; a
// stop during the initialisation counts as a normal end.
int ApplicationGeneric::run() {
    mState = APPSTATE_STARTING;
    // The constructor cannot return an error, so it leaves the result in mSystemStart for this
    // test.
    if (mSystemStart != ERROR_OK) {
        ShowFatalError(mSystemStart,
                       (StringBase<char>("Archive de ressources inutilisable : ") << SystemTarsel::kArchiveName).c_str(),
                       "");
        return mSystemStart;
    }
    mBasePath = SystemTarsel::getResourceRoot();
    // The kinds are read here and not in the constructor, so a choice made between construction
    // and run still counts.
    mManagers[MANAGER_ENGINE2D] = Engine2D::create(mEngine2DKind);
    std::unique_ptr<SoundManager> sound = SoundManager::create(mSoundManagerKind);
    // A machine without usable sound runs on with the empty manager, so getSoundManager has an
    // object to return either way.
    if (!sound->isAvailable()) {
        sound = SoundManager::create(SOUND_MANAGER_EMPTY);
    }
    setUpChannels(*sound);
    // The slots hold plain pointers; from here on the destructor deletes the sound manager.
    mManagers[MANAGER_SOUND] = sound.release();

    createWhiteTextures();

    const int err = init();
    // Stopped during the init, the run ends there: every load of the first windows would give up.
    if (err == ERROR_STOP_RENDERING || (err == ERROR_OK && SystemTarsel::isStopping())) {
        return ERROR_OK;
    }
    if (err != ERROR_OK) {
        return err;
    }
    // Started after the initialisation, so that the loading time does not end up in the first
    // frame time.
    mFrameTimer = std::make_unique<TimerBase<Time>>();
    mFrameTimer->restart();
    mLastFrameTime = mFrameTime = Time(0);
    mLogoAct = 0;
    if (mShowLogos) {
        // Starts the application after the last logo.
        playNextLogo(nullptr, this);
    } else {
        getMouse().setCursorVisible(true, -1);
        start();
    }
    // A text that already exists is kept.
    if (mShowStats && mStatsText == nullptr) {
        // An empty font slot fails as well, without being read.
        if (!isFont0Loaded()) {
            AssertCaught("getPoliceCount() > 0 && POL(0)->isLoaded()");
        }
        createStatsText();
    }
    mState = APPSTATE_RUNNING;
    getComponentGSManager()->checkDefaultStyles();
    mainLoop();
    return ERROR_OK;
}

int ApplicationGeneric::init() {
    mState = APPSTATE_INITIALISING;
    // The first real failure ends the loop, and the managers after it stay uninitialised.
    for (Manager* const manager : mManagers) {
        // An application may initialise a manager ahead, to use it in its own set-up (the language
        // table for its messages); a second init would only report that it already was.
        if (manager == nullptr || manager->isInitialized()) {
            continue;
        }
        const int err = manager->init();
        if (err != ERROR_OK && err != ERROR_ALREADY_INITIALIZED) {
            return err;
        }
    }
    // After the managers, since the 2D engine and the others are initialised by then. A failure
    // here ends run as well.
    return loadPolices();
}

void ApplicationGeneric::update() {
    getInterfaceManager()->update();
}

void ApplicationGeneric::mainLoop() {
    SystemTarsel* const system = getSystem();
    TimerBase<Time> turn;
    turn.restart();
    // A quit asked during a turn ends the loop before the next system update.
    while (!mQuit && system->update() == ERROR_OK) {
        // The pause comes before the update, so that the update and the image that shows it follow
        // each other without a wait.
        pace(turn);
        updateStep();
        renderStep();
    }
}

// A loop without a limit spins a processor wherever the presentation does not wait for the
// display (an X server without vsync, the headless runs of the tests).
void ApplicationGeneric::pace(TimerBase<Time>& ioTurn) const {
    if (mFrameRateLimit > 0.0f) {
        // With a limit of 50 a turn lasts 20 ms: if 12 ms have passed it sleeps 8 ms, and if 25 ms
        // have passed the rest is -5 and it does not sleep.
        const float rest = 1000.0f / mFrameRateLimit - float(ioTurn.getTime().getMilliseconds());
        if (rest > 0.0f) {
            std::this_thread::sleep_for(std::chrono::duration<float, std::milli>(rest));
        }
    }
    // Restarted after the sleep, so the next turn is measured from here. Time lost in a slow turn
    // is not made up later.
    ioTurn.restart();
}

void ApplicationGeneric::updateStep() {
    // Updating and rendering take the same mutex one after the other, so another thread holding it
    // keeps both out, and may get in between them.
    const MutexLocker lock(mMutex);
    // Leaves mLastFrameTime alone: if updates stop at 1000 ms and resume at 4000 ms, the first
    // frame time is 3000 ms.
    if (!mUpdateEnabled) {
        return;
    }
    // Read once and used for both values, so successive frame times add up without gaps.
    const Time now = mFrameTimer->getTime();
    mFrameTime = now - mLastFrameTime;
    mLastFrameTime = now;
    restartStats(STATS_ANIMATE);
    update();
    pauseStats(STATS_ANIMATE);
}

void ApplicationGeneric::renderStep() {
    const MutexLocker lock(mMutex);
    // Does not look at mUpdateEnabled: while updates are paused the windows are still drawn.
    if (mStatsText != nullptr) {
        mStatsText->setText(buildStatsText(), true, false);
    }
    // The result is not used, so a frame that fails does not end the main loop.
    render();
}

// Draws one frame: the windows first, then the mouse over them, then the statistics on top. The 2D
// part is nested between beginFrame and endFrame, and the statistics timers are restarted and
// paused around the same steps.
int ApplicationGeneric::render() {
    Engine2D* const engine2D = getEngine2D();
    restartStats(STATS_RENDER);
    restartStats(STATS_RENDER3D);
    int err = engine2D->beginFrame();
    pauseStats(STATS_RENDER3D);
    if (err != ERROR_OK) {
        pauseStats(STATS_RENDER);
        // ERROR_STOP_RENDERING means that there is nothing to draw now; the frame is skipped
        // without being reported as a failure.
        return err == ERROR_STOP_RENDERING ? ERROR_OK : err;
    }
    restartStats(STATS_RENDER2D);
    err = engine2D->beginFrame2D();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ApplicationGeneric::render");
        return err;
    }
    err = getInterfaceManager()->render();
    if (err != ERROR_OK && err != ERROR_STOP_RENDERING) {
        MsgBox("%s", getLangCText(kLangRenderError));
        // This only sets the quit flag, so the rest of the frame is still carried out and the main
        // loop ends afterwards.
        QuitApplication(0);
    }
    err = getMouse().render();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ApplicationGeneric::render");
        return err;
    }
    if (mStatsText != nullptr) {
        mStatsText->render();
    }
    err = engine2D->endFrame2D();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ApplicationGeneric::render");
        return err;
    }
    pauseStats(STATS_RENDER2D);
    err = engine2D->endFrame();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ApplicationGeneric::render");
        return err;
    }
    pauseStats(STATS_RENDER);
    return ERROR_OK;
}

const char* ApplicationGeneric::getErrorText(const int iErrorCode) const {
    return ErrorCodeToText(iErrorCode);
}

// Managers

SystemTarsel* ApplicationGeneric::getSystem() const {
    KIT_ASSERT((SystemTarsel*)mManagers[MANAGER_SYSTEM]);
    // The cast is not checked at run time. It holds because the constructor puts a SystemTarsel in
    // this slot; the other getters rely on their slots in the same way.
    return static_cast<SystemTarsel*>(mManagers[MANAGER_SYSTEM]);
}

Lang* ApplicationGeneric::getLang() const {
    KIT_ASSERT((Lang*)mManagers[MANAGER_LANG]);
    return peekLang();
}

// The peek functions may return null, for callers that run before a manager is created or after it
// is deleted; the matching get functions assert instead.
Lang* ApplicationGeneric::peekLang() const {
    return static_cast<Lang*>(mManagers[MANAGER_LANG]);
}

Engine2D* ApplicationGeneric::getEngine2D() const {
    KIT_ASSERT((Engine2D*)mManagers[MANAGER_ENGINE2D]);
    return peekEngine2D();
}

// Null until run has created the engine, and again once the destructor has deleted it.
Engine2D* ApplicationGeneric::peekEngine2D() const {
    return static_cast<Engine2D*>(mManagers[MANAGER_ENGINE2D]);
}

InputManager* ApplicationGeneric::getInputManager() const {
    KIT_ASSERT((InputManager*)mManagers[MANAGER_INPUT]);
    return peekInputManager();
}

InputManager* ApplicationGeneric::peekInputManager() const {
    return static_cast<InputManager*>(mManagers[MANAGER_INPUT]);
}

Mouse& ApplicationGeneric::getMouse() const {
    return getInputManager()->getMouse();
}

SoundManager* ApplicationGeneric::getSoundManager() const {
    // The slot is filled in run, so this must not be called from a constructor.
    KIT_ASSERT((SoundManager*)mManagers[MANAGER_SOUND]);
    return static_cast<SoundManager*>(mManagers[MANAGER_SOUND]);
}

SkinManager* ApplicationGeneric::getSkinManager() const {
    KIT_ASSERT((SkinManager*)mManagers[MANAGER_SKIN]);
    return static_cast<SkinManager*>(mManagers[MANAGER_SKIN]);
}

ComponentGSManager* ApplicationGeneric::getComponentGSManager() const {
    KIT_ASSERT((ComponentGSManager*)mManagers[MANAGER_COMPONENTGS]);
    return static_cast<ComponentGSManager*>(mManagers[MANAGER_COMPONENTGS]);
}

InterfaceManager* ApplicationGeneric::getInterfaceManager() const {
    KIT_ASSERT((InterfaceManager*)mManagers[MANAGER_INTERFACE]);
    return peekInterfaceManager();
}

InterfaceManager* ApplicationGeneric::peekInterfaceManager() const {
    return static_cast<InterfaceManager*>(mManagers[MANAGER_INTERFACE]);
}

LabelGS* ApplicationGeneric::getDefaultLabelStyle() const {
    return getComponentGSManager()->getLabelGS(CGS_LABEL_DEFAULT);
}

void ApplicationGeneric::setPoliceCount(const int iCount) {
    KIT_ASSERT(iCount >= 1);
    // Growing adds empty slots for setPolice to fill; shrinking deletes the objects in the slots
    // that are cut off.
    mPolice.resize(static_cast<std::size_t>(iCount));
}

// Takes ownership and deletes what the slot held before; null just empties the slot. The object
// must not already be held by a slot, or it would be deleted twice.
void ApplicationGeneric::setPolice(const int iIndex, Police* const iPolice) {
    KIT_ASSERT(iIndex >= 0 && iIndex < getPoliceCount());
    if (iPolice != nullptr) {
        iPolice->setIndex(iIndex);
    }
    mPolice[static_cast<std::size_t>(iIndex)].reset(iPolice);
}

Police* ApplicationGeneric::getPolice(const int iIndex) const {
    KIT_ASSERT(iIndex >= 0 && iIndex < getPoliceCount());
    // Null for a slot that has not been filled; the slot keeps ownership.
    return mPolice[static_cast<std::size_t>(iIndex)].get();
}

Police* POL(const int iIndex) {
    return getApplicationGeneric()->getPolice(iIndex);
}

// State

void ApplicationGeneric::setName(const StringBase<char>& iName) {
    KIT_ASSERT(isBeforeInit());
    mName = iName;
}

// Main loop

ApplicationGeneric& ApplicationGeneric::setUpdateFlag(const bool iEnabled) {
    mUpdateEnabled = iEnabled;
    return *this;
}

void ApplicationGeneric::quit() {
    // Just a flag, so it can be called from the middle of an update or a render: the current turn
    // is finished first.
    mQuit = true;
}

// Paths and archives

int ApplicationGeneric::addBigFile(const char* const iPath) {
    std::unique_ptr<BigFile> bigFile = std::make_unique<BigFile>();
    const int err = bigFile->open(iPath);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ApplicationGeneric::addBigFile");
        return err;
    }
    // Added only once it is open. The order matters: the searches below go from the first added to
    // the last.
    mBigFiles.push_back(std::move(bigFile));
    return ERROR_OK;
}

void ApplicationGeneric::getCompletePath(const char* const iPath, StringBase<char>& oCompletePath) const {
    // The path is appended, so anything already in the string would end up in front of it.
    KIT_ASSERT(oCompletePath.size() == 0);
    if (!isCompletePath(iPath)) {
        // No separator is put in between: a base of "res/" and "a.png" give "res/a.png", so the
        // base has to end with its own.
        oCompletePath += mBasePath;
    }
    oCompletePath << iPath;
}

bool ApplicationGeneric::isCompletePath(const char* const iPath) {
    // True for a drive ("C:...") or a double backslash. The length test comes first so that
    // iPath[1] is a real character; a single leading slash does not make a path complete.
    return std::strlen(iPath) > 1 && (iPath[1] == ':' || (iPath[0] == '\\' && iPath[1] == '\\'));
}

void ApplicationGeneric::getExtension(const char* const iPath, StringBase<char>& oExtension) {
    const char* const dot = std::strrchr(iPath, '.');
    // The dot is part of the result: "a.b.png" gives ".png", and a path without a dot gives an
    // empty string.
    oExtension = dot != nullptr ? dot : "";
}

bool ApplicationGeneric::fileExists(const char* const iPath) const {
    for (const std::unique_ptr<BigFile>& bigFile : mBigFiles) {
        if (!bigFile->isPathInside(iPath)) {
            continue;
        }
        if (bigFile->fileExists(iPath)) {
            return true;
        }
        // An exclusive big file has the last word on the paths it covers: a file missing there is
        // not looked for elsewhere.
        if (bigFile->isExclusive()) {
            return false;
        }
    }
    return LocalOrResourceFileExists(iPath);
}

// Asks the first big file that covers the path and no later one. ERROR_OK with oFile empty means
// not found here but allowed elsewhere, so the caller has to test oFile as well as the result.
int ApplicationGeneric::findInBigFiles(const char* const iPath, std::unique_ptr<MemoryFile>& oFile) const {
    for (const std::unique_ptr<BigFile>& bigFile : mBigFiles) {
        if (!bigFile->isPathInside(iPath)) {
            continue;
        }
        oFile.reset(bigFile->getFile(iPath));
        if (oFile != nullptr) {
            return ERROR_OK;
        }
        if (bigFile->isExclusive()) {
            MsgBox("%s : %s", getLangCText(kLangFileNotFound), iPath);
            return ERROR_FILENOTFOUND;
        }
        return ERROR_OK;
    }
    return ERROR_OK;
}

int ApplicationGeneric::createStreamRead(const char* const iPath, StreamGenericR*& oStream, const int iOptions,
                                         const bool iDetectFileType) const {
    // Set first, so that the caller finds null after any failure. On success the caller owns the
    // stream.
    oStream = nullptr;
    std::unique_ptr<MemoryFile> archived;
    const int err = findInBigFiles(iPath, archived);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ApplicationGeneric::createStreamRead");
        return err;
    }
    if (archived != nullptr) {
        // The stream takes the memory file over and deletes it with itself, hence the release.
        oStream = new StreamMemoryRBF(archived.release(), iOptions, iDetectFileType);
        return ERROR_OK;
    }
    // Held by a unique_ptr until it is open, so a failed open deletes the stream on the way out.
    std::unique_ptr<StreamFileR> file = std::make_unique<StreamFileR>(iPath, iOptions, iDetectFileType);
    const int opened = file->openAsRead();
    if (opened != ERROR_OK) {
        return opened;
    }
    oStream = file.release();
    return ERROR_OK;
}

StringBase<char> CompletePath(const char* const iPath) {
    // Lets code that runs without an application use the path as given.
    if (gApplicationGeneric == nullptr) {
        return iPath;
    }
    StringBase<char> completed;
    gApplicationGeneric->getCompletePath(iPath, completed);
    return completed;
}

ApplicationGeneric* getApplicationGeneric() {
    KIT_ASSERT(gApplicationGeneric);
    return gApplicationGeneric;
}

// The argument is ignored; it has no effect on what run returns.
void QuitApplication(int) {
    getApplicationGeneric()->quit();
}
