#include "testing/BuildFolder.h"

#include <cstdlib>

namespace tstest {

std::filesystem::path BuildFolder() {
    const char* const named = std::getenv("TS_TEST_BINARY_DIR");
    return named != nullptr && *named != '\0' ? std::filesystem::path(named) : std::filesystem::path(TS_BUILD_FOLDER);
}

} // namespace tstest
