// rscpack: builds, lists and verifies the engine's resource archive.
//     rscpack build MANIFEST... OUTDIR
//                                     writes OUTDIR/BIGFILE_DX.TOC and .DAT from the resources of
//                                     every manifest, in order
//     rscpack list TOC                prints the entries with their names
//     rscpack verify TOC              loads every entry through the engine (stops at the first bad one),
//                                     then checks the archive as a whole

#include "Commands.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(const int argc, char** const argv) {
    // A command-line tool: the engine's reports go to stderr instead of message boxes.
    setenv("TS_NONINTERACTIVE", "1", 0);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "build" && argc >= 4) {
        return rscpack::BuildCommand({argv + 2, argv + argc - 1}, argv[argc - 1]);
    }
    if (command == "list" && argc == 3) {
        return rscpack::ListCommand(argv[2]);
    }
    if (command == "verify" && argc == 3) {
        return rscpack::VerifyCommand(argv[2]);
    }
    std::fprintf(stderr, "usage: rscpack build MANIFEST... OUTDIR | list TOC | verify TOC\n");
    return rscpack::kExitUsage;
}
