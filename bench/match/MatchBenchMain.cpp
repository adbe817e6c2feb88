// Frames per second of a four-mage match against the raw OpenGL floor drawing the same frame.
// Run it in the game data folder; build with the release preset, since figures from the
// sanitized dev build mean little.

#include "MatchBenchApplication.h"

#include "front/GameMain.h"
#include "utils/ErrorCode.h"

#include "core/TsCore.h"

void GameMain() {
    if (PlayGame<MatchBenchApplication>() != ERROR_OK || !MatchBenchApplication::isFinished()) {
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
}
