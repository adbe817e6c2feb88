#pragma once
// Runs a demo program of the build headless in a child process, and reads what it dumps.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct DemoRun {
    std::string program = {}; // below the build folder, unless absolute
    std::vector<std::string> arguments = {};
    std::string logPath = {};    // gets the child's output
    std::string workFolder = {}; // below the build folder, unless absolute; empty: this one
    std::vector<std::pair<std::string, std::string>> environment = {}; // set over the headless defaults
};

// The exit code, -1 when the demo did not exit.
int RunDemo(const DemoRun& run);

// A file's whole content, empty when it cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// The pixel of an uncompressed 32-bit TGA of the given width, as an ARGB word.
std::uint32_t TgaPixel(const std::vector<std::uint8_t>& tga, int width, int x, int y);

// The pixels of an uncompressed 32-bit TGA of that size as ARGB words, in file order; empty when the
// file is not one of that size.
std::vector<std::uint32_t> ReadTgaPixels(const std::string& path, int width, int height);
