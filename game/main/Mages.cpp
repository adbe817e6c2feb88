// The program: the engine's process entry calls GameMain, which runs the game's application.

#include "front/Application.h"
#include "front/GameMain.h"

#include "utils/ErrorCode.h"

#include "core/TsCore.h"

void GameMain() {
    // A failed run has been reported; the process must not end as a success.
    if (PlayGame<Application>() != ERROR_OK) {
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
}
