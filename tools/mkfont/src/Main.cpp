// mkfont FONT-FILE HEIGHT OUT-FILE: renders a bitmap font file of that height.

#include "mkfont/FontRender.h"

#include "engine2d/PoliceBitmapData.h"
#include "utils/ErrorCode.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(const int argc, char** const argv) {
    char* end = nullptr;
    // The height is parsed only when all arguments are there; otherwise end stays null, and the
    // argc test below must come first to keep it from being read.
    const long height = argc == 4 ? std::strtol(argv[2], &end, 10) : 0;
    // Text after the digits is refused, as in "32px"; an empty argument parses as 0 and fails the
    // range.
    if (argc != 4 || *end != '\0' || height < 1 || height > PoliceBitmapData::kMaxSize) {
        std::fprintf(stderr, "usage: mkfont FONT-FILE HEIGHT OUT-FILE (HEIGHT from 1 to %d)\n",
                     PoliceBitmapData::kMaxSize);
        // Exit code 2 means wrong usage, 1 a failure to render or write.
        return 2;
    }
    PoliceBitmapData data;
    std::string error;
    if (!mkfont::RenderFont(argv[1], static_cast<int>(height), &data, &error)) {
        std::fprintf(stderr, "mkfont: %s\n", error.c_str());
        return 1;
    }
    if (data.save(argv[3]) != ERROR_OK) {
        std::fprintf(stderr, "mkfont: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
