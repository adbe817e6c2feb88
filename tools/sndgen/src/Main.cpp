// sndgen: writes the game's sounds as WAVE files into OUTDIR, with OUTDIR/sounds.manifest, the
// packer's manifest lines for them.
//     sndgen OUTDIR

#include "sndgen/GameSounds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Returns 0 on success, 1 when a file cannot be written and 2 for wrong usage. It stops at the
// first failure and leaves the files already written in place.
int main(const int argc, char** const argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sndgen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // The error code is not looked at: if the folder could not be made, the first sound fails to
    // open and is reported below.
    std::filesystem::create_directories(folder, error);
    std::ofstream manifest(folder / "sounds.manifest");
    manifest << "# The game's synthesised sounds.\n";
    for (const sndgen::GameSound& sound : sndgen::GameSounds()) {
        const std::vector<std::uint8_t> bytes = sndgen::WavBytes(sound.pcm);
        std::ofstream file(folder / sound.fileName, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Fields are separated by single spaces, so names must not contain any.
        manifest << sound.kind << ' ' << sound.archiveName << ' ' << sound.fileName << '\n';
        if (!file) {
            std::fprintf(stderr, "sndgen: cannot write %s\n", (folder / sound.fileName).c_str());
            return 1;
        }
    }
    // Flushing brings out errors in lines still buffered, and a failure from earlier writes is
    // kept in the stream and caught here too.
    if (!manifest.flush()) {
        std::fprintf(stderr, "sndgen: cannot write the manifest\n");
        return 1;
    }
    return 0;
}
