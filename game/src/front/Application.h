#pragma once
// The game's application over the kit's: the graphic styles the game's screens name by slot, and
// the two game windows it switches between.

#include "SetupOptions.h"

#include "main/ApplicationGeneric.h"

class ComponentGSManager;
class Settings;
class WindowInGame;
class WindowMain;

class Application : public ApplicationGeneric {
public:
    // The slots the style table holds once the game's styles are in: 0 to 184.
    static constexpr int kStyleCount = 185;

    Application();
    // After the kit's pre-destruction: the setup and the settings go back to their files.
    ~Application() override;

    // Kit error code; 22 stops the run quietly.
    int init() override;
    void start() override { showMainWindow(); }
    // Passed on to the main window once it exists; the in-game window is not told.
    void suspend() override;
    void resume() override;

    // Fills the game's slots of the style manager, replacing what they held.
    void registerStyles();

    // Before the kit's own: the game windows never opened, which no window container deletes.
    void preDestroy();

    // Each creates its window on first use and keeps it; runs the window's own show step, opens it
    // and brings it to the top. A fault of the layers below is reported and the active window stays;
    // a match whose start it broke off is taken down. The main menu, once up, says so in the log.
    virtual void showMainWindow();
    virtual void showInGameWindow();
    // Deletes the player cursors and the main window's components, then ends the main loop.
    virtual void quitGame();
    // Called by the main window's destructor.
    void forgetMainWindow() { mMainWindow = nullptr; }

    SetupOptions& getSetupOptions() { return mSetupOptions; }
    // Null before init.
    Settings* getSettings() const { return mSettings; }

protected:
    // For hosts that give the application only the managers they use.
    explicit Application(WithoutManagers iTag);

    SetupOptions mSetupOptions;
    Settings* mSettings = nullptr;
    WindowMain* mMainWindow = nullptr;
    WindowInGame* mInGameWindow = nullptr;

private:
    // Kit error code.
    int initLangs();
    void initSounds();
    void initTextures();
    void initFonts();
    void initSkin();
    void initLogos();
    void initLabelStyles();
    void loadSettings();
    void applySkinName();
};

// The one application; null outside its lifetime.
extern Application* gApplication;
// Asserts "gApplication" when there is none.
Application* GetApplication();

// The game's styles into a style table; their pictures are registered with the running
// application's skins.
void RegisterGameStyles(ComponentGSManager& ioStyles);
