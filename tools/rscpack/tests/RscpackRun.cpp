/*
 * Writes source files for the tests and runs the packer through a shell, gathering what it prints.
 */
#include "RscpackRun.h"

#include <cstdio>
#include <fstream>
#include <sys/wait.h>

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

int RunRscpack(const std::string& arguments, std::string* output) {
    std::FILE* const pipe = popen((std::string(TS_RSCPACK_PATH) + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) {
        output->append(buffer, got);
    }
    // Waits for the child to end; one killed by a signal has no exit code and gives -1.
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
