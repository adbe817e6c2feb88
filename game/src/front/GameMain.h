#pragma once
// The game's start-up, apart from the process entry so that a stand-in application can run the
// same steps.

class Application;

// The engine parameters of the 640 by 480 main window and raster; before the application exists.
void SetGameScreenParams();
// Makes the application the one application, gives it the 640 by 480 screen and runs it.
int RunGameApplication(Application& ioApplication);
// Names the one application and runs it; a failed run is reported. The run's error code.
int RunApplication();

// The whole start-up over the game's application or a stand-in: the application lives in this
// frame, and is gone when the run's error code comes back.
template <class GameApplication> int PlayGame() {
    SetGameScreenParams();
    GameApplication application;
    return RunGameApplication(application);
}
