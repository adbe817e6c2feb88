#pragma once
// The build folder the tests run from: the one ctest names in TS_TEST_BINARY_DIR, else the one these
// tests were built in, so that a test program run by hand finds the same files.

#include <filesystem>

namespace tstest {

std::filesystem::path BuildFolder();

// The game's data set as the build ships it.
inline std::filesystem::path ShippedGameData() {
    return BuildFolder() / "gamedata";
}

} // namespace tstest
