#pragma once
// The kit's application object: it owns the table of the kit's managers, the application state and
// the registered big files, and is reachable from everywhere through its locator.

#include "LogoData.h"
#include "WhiteLoader.h"
#include "gui/ComponentCallback.h"
#include "gui/SheetStyle.h"
#include "utils/Manager.h"
#include "utils/Mutex.h"
#include "utils/StringBase.h"
#include "utils/Time.h"
#include "utils/TimerBase.h"

#include <cstdint>
#include <memory>
#include <vector>

class BigFile;
class ComponentGSManager;
class Engine2D;
class InputManager;
class InterfaceManager;
class LabelGS;
class Lang;
class MemoryFile;
class Mouse;
class Police;
class SkinManager;
class SoundManager;
class StreamGenericR;
class SystemTarsel;
class Text;

enum AppState : int {
    APPSTATE_CONSTRUCTING = 0,
    APPSTATE_CONSTRUCTED = 1,
    APPSTATE_STARTING = 2,
    APPSTATE_INITIALISING = 3,
    APPSTATE_RUNNING = 4,
};

class ApplicationGeneric {
public:
    // Starts the engine binding, then creates every manager but the 2D engine and the sound
    // manager, with the default styles; sets the locator.
    ApplicationGeneric();
    // preDestroy, then deletes the managers from the highest id to the lowest and clears the locator.
    virtual ~ApplicationGeneric();
    ApplicationGeneric(const ApplicationGeneric&) = delete;
    ApplicationGeneric& operator=(const ApplicationGeneric&) = delete;

    // The base version is ErrorCodeToText.
    virtual const char* getErrorText(int iErrorCode) const;
    // Once a main-loop turn: the windows' update.
    virtual void update();
    virtual bool queryFlag() const { return true; }
    virtual int queryValue() const { return -1; }
    // Initialises the managers not yet initialised in id order, then loads the fonts not yet loaded.
    virtual int init();
    virtual void suspend() {}
    virtual void resume() {}
    // Opens the first window, once, after the logo sequence.
    virtual void start() {}

    // Creates the 2D engine and the sound manager, initialises, then runs the main loop until the
    // program quits: 0 after a normal end or an init that answers ERROR_STOP_RENDERING, else the
    // error of init. A program stopping by the end of the init (its window asked to close, a quit)
    // ends there with 0, before the logos and the first window. When the engine binding could not
    // start on the archive, the one fatal report naming it, and its error, before anything else.
    int run();
    // From the first quit on, a fatal report's among them.
    bool isQuitRequested() const { return mQuit; }
    // The fonts, the windows and the statistics text go; a subclass destructor calls it before it
    // saves its own state. A second call finds nothing more to delete.
    void preDestroy();

    // Managers: each accessor asserts that the entry is set; a peek may answer null.
    SystemTarsel* getSystem() const;
    Lang* getLang() const;
    Lang* peekLang() const;
    Engine2D* getEngine2D() const;
    Engine2D* peekEngine2D() const;
    InputManager* getInputManager() const;
    InputManager* peekInputManager() const;
    // The input manager's.
    Mouse& getMouse() const;
    SoundManager* getSoundManager() const;
    SkinManager* getSkinManager() const;
    ComponentGSManager* getComponentGSManager() const;
    InterfaceManager* getInterfaceManager() const;
    InterfaceManager* peekInterfaceManager() const;
    // Style 13 of the style manager, which owns it.
    LabelGS* getDefaultLabelStyle() const;

    // Fonts, owned; index 0 is the font of default labels.
    void setPoliceCount(int iCount);
    // Deletes the font it replaces.
    void setPolice(int iIndex, Police* iPolice);
    Police* getPolice(int iIndex) const;
    int getPoliceCount() const { return static_cast<int>(mPolice.size()); }

    // Start-up logos, owned, shown in index order. Entries beyond a smaller count are deleted.
    void setLogoCount(int iCount);
    int getLogoCount() const { return static_cast<int>(mLogos.size()); }
    // Deletes the logo it replaces.
    void setLogo(int iIndex, LogoData* iLogo);
    void setShowLogos(const bool iShow) { mShowLogos = iShow; }
    // Each logo window's end callback, with the application as its data: opens the window of the
    // next logo; after the last, shows the four mouse cursors and starts the application. The
    // sender is not used.
    static void playNextLogo(Component* iSender, void* iApplication);

    // The application's textures by index. Each entry holds one reference of its texture, given
    // back when the entry is replaced or dropped and before the 2D engine goes.
    void setTexGameCount(int iCount);
    int getTexGameCount() const { return static_cast<int>(mTexGame.size()); }
    Texture* getTexGame(int iIndTex) const;
    // Takes over one reference of the texture; the texture the entry holds changes nothing.
    void setTexGame(int iIndex, Texture* iTexture);
    // A file texture of the 2D engine; the name goes under the images folder when asked, then is
    // completed as every relative path.
    void loadTexGame(int iId, const char* iFileName, bool iUnderImagesPath);
    void loadTexGameFromResource(int iId, std::uint32_t iResource);

    // A video (".wmv", ".avi", ".mov", ".mpg", ".mpeg", in any case) opens a video window over
    // black, which calls back when the video ends; a picture does nothing; another extension
    // answers ERROR_NOT_YET_IMPLEMENTED. The flag goes to the video window.
    int playMedia(const char* iPath, ComponentCallbackFunction iEndFunction, void* iUserData, bool iFlag);

    // State.
    bool isBeforeStart() const { return mState < APPSTATE_STARTING; }
    bool isBeforeInit() const { return mState < APPSTATE_INITIALISING; }
    // Before init only.
    void setName(const StringBase<char>& iName);
    const StringBase<char>& getName() const { return mName; }

    // Main loop.
    // Enables or stops the per-frame update of the windows.
    ApplicationGeneric& setUpdateFlag(bool iEnabled);
    bool getUpdateFlag() const { return mUpdateEnabled; }
    // Ends the main loop at its next test.
    void quit();
    Time getFrameTime() const { return mFrameTime; }
    Mutex& getMutex() { return mMutex; }
    // Frames a second the loop keeps to, sleeping out the rest of each turn; 0 runs the turns
    // back to back, for benchmarks and tests that step frames.
    void setFrameRateLimit(const float iLimit) { mFrameRateLimit = iLimit; }

    // The frame statistics overlay: timers of the render, its 2D and 3D parts and the update, shown
    // in font 0 at the top left. Switching it on again starts the timers from zero.
    void setShowStats(bool iShown);
    // The overlay's text from its timers and the 2D engine's texture memory.
    StringBase<char> buildStatsText();

    // Paths and archives.
    // Opens the big file and adds it to the archives searched before the files.
    int addBigFile(const char* iPath);
    // The path itself when it is complete, else the base folder followed by it. The out string
    // must be empty.
    void getCompletePath(const char* iPath, StringBase<char>& oCompletePath) const;
    // More than one character, and a drive letter's ':' second or two '\\' first.
    static bool isCompletePath(const char* iPath);
    // From the last '.' on, the dot included; empty without a dot.
    static void getExtension(const char* iPath, StringBase<char>& oExtension);
    const std::vector<std::unique_ptr<BigFile>>& getBigFiles() const { return mBigFiles; }
    const StringBase<char>& getBasePath() const { return mBasePath; }
    // In the archives that cover the path, else a file of the working folder or the resources.
    bool fileExists(const char* iPath) const;
    // The out stream (owned by the caller) reads the archived file, else the file; the code and the
    // flags go to the stream unchanged.
    int createStreamRead(const char* iPath, StreamGenericR*& oStream, int iOptions, bool iDetectFileType) const;

protected:
    // The members and the locator without the engine binding and any manager, for hosts that give
    // the application only the managers they use.
    struct WithoutManagers {};
    explicit ApplicationGeneric(WithoutManagers);

    // Draws the frame: the world, the windows, the cursors and the statistics over them.
    int render();
    // Eight channels: group 1 holds channel 0, group 0 the seven others, both at full volume.
    static void setUpChannels(SoundManager& ioSound);
    // Two application textures, 1 then 0, each a 32 by 32 memory texture filled white.
    void createWhiteTextures();
    // The fonts not yet loaded; a null entry is skipped. The first failure is logged and returned.
    int loadPolices();

    // Indexed by ManagerId; owned; null until the manager is created.
    std::vector<Manager*> mManagers;
    StringBase<char> mName;
    // Put before relative paths: the resource root, once the application runs.
    StringBase<char> mBasePath;
    int mState = APPSTATE_CONSTRUCTING;
    bool mUpdateEnabled = true;
    Mutex mMutex;
    bool mQuit = false;
    // What the engine binding's static start answered; 0 without one.
    int mSystemStart = 0;
    // Searched in registration order.
    std::vector<std::unique_ptr<BigFile>> mBigFiles;
    // Given to Engine2D::create and SoundManager::create by run.
    int mEngine2DKind;
    int mSoundManagerKind;
    // Running from the end of init.
    std::unique_ptr<TimerBase<Time>> mFrameTimer;
    Time mLastFrameTime;
    // Milliseconds between the last two updates.
    Time mFrameTime;
    float mFrameRateLimit = kDefaultFrameRateLimit;
    std::vector<std::unique_ptr<Police>> mPolice;
    bool mShowLogos = true;
    // The next logo to show.
    int mLogoAct = 0;
    std::vector<std::unique_ptr<LogoData>> mLogos;
    std::vector<Texture*> mTexGame;
    WhiteLoader mWhiteLoader;
    // The folder of the application's pictures.
    StringBase<char> mImagesPath = "data\\Ressources\\images\\";
    // The defaults of sheet items, which the game sets up in its init.
    SheetStyle mDefaultSheetStyle;
    SheetStyleEx mDefaultSheetStyleEx;

private:
    static constexpr float kDefaultFrameRateLimit = 60.0f;
    enum StatsTimer : int { STATS_RENDER, STATS_RENDER2D, STATS_RENDER3D, STATS_ANIMATE, STATS_TIMER_COUNT };

    void mainLoop();
    // Sleeps out what is left of the turn the timer measures, then restarts it.
    void pace(TimerBase<Time>& ioTurn) const;
    void updateStep();
    void renderStep();
    bool isFont0Loaded() const;
    void createStatsText();
    void restartStats(StatsTimer iTimer);
    void pauseStats(StatsTimer iTimer);

    bool mShowStats = false;
    // Null while the overlay is off.
    std::unique_ptr<TimerBase<Time>> mStatsTimers[STATS_TIMER_COUNT];
    std::unique_ptr<Text> mStatsText;

    void releaseTexGames();
    // setTexGame with a reference just taken from the 2D engine, given back when the entry holds it.
    void setCreatedTexGame(int iIndex, Texture* iTexture);
    // 0 with the file, 0 and no file when no archive holds it and none must, else the error.
    int findInBigFiles(const char* iPath, std::unique_ptr<MemoryFile>& oFile) const;
};

// Null before the application's constructor has run.
extern ApplicationGeneric* gApplicationGeneric;

// Asserts "gApplicationGeneric" when there is none.
ApplicationGeneric* getApplicationGeneric();
// The application's font of that index.
Police* POL(int iIndex);
// The path completed by the application when there is one, else the path itself.
StringBase<char> CompletePath(const char* iPath);
// quit on the application; the argument is not used.
void QuitApplication(int iUnused);
