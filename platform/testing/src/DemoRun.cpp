#include "testing/DemoRun.h"
#include "testing/BuildFolder.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string BuildPath(const std::string& relative) {
    if (!relative.empty() && relative[0] == '/') {
        return relative;
    }
    return (tstest::BuildFolder() / relative).string();
}

} // namespace

int RunDemo(const DemoRun& run) {
    const std::string path = BuildPath(run.program);
    const std::string folder = run.workFolder.empty() ? std::string() : BuildPath(run.workFolder);
    std::vector<char*> argv = {const_cast<char*>(path.c_str())};
    for (const std::string& argument : run.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int output = open(run.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(output, STDERR_FILENO);
        dup2(output, STDOUT_FILENO);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("TS_NONINTERACTIVE", "1", 1);
        for (const auto& [name, value] : run.environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// In one read, not byte by byte through a stream iterator: the game tests read a 1.2 MB frame dump
// for each frame they check.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return {};
    }
    std::vector<std::uint8_t> content(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(content.data()), std::streamsize(content.size()))) {
        return {};
    }
    return content;
}

std::uint32_t TgaPixel(const std::vector<std::uint8_t>& tga, const int width, const int x, const int y) {
    const std::size_t at = 18 + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return std::uint32_t(tga[at]) | std::uint32_t(tga[at + 1]) << 8 | std::uint32_t(tga[at + 2]) << 16 |
           std::uint32_t(tga[at + 3]) << 24;
}

std::vector<std::uint32_t> ReadTgaPixels(const std::string& path, const int width, const int height) {
    constexpr std::size_t kHeader = 18;
    const std::vector<std::uint8_t> tga = ReadWholeFile(path);
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    if (tga.size() != kHeader + pixels.size() * 4) {
        return {};
    }
    std::memcpy(pixels.data(), tga.data() + kHeader, pixels.size() * 4);
    return pixels;
}
