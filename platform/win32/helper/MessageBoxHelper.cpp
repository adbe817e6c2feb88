// Shows one message box and writes the pressed button's number on its output; the layer's message
// boxes run here so that the program asking can end it while the box is up.
// Usage: win32_message_box PARENT_PID TYPE CAPTION TEXT (caption and text in Latin-1).
// A box that cannot be shown has SDL's reason written on the error output.

#include "SdlMessageBox.h"

#include <SDL.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// SDL shows the box from a process it forks, which the parent's death does not reach: the whole
// group, this one's own, goes.
void EndGroup(int) {
    kill(0, SIGKILL);
}

} // namespace

int main(const int argc, char** const argv) {
    if (argc != 5) {
        std::fputs("usage: win32_message_box PARENT_PID TYPE CAPTION TEXT\n", stderr);
        return 2;
    }
    // The box goes with the program it speaks for, also if that one is killed; a parent already
    // gone before this was set is seen as a new parent.
    setpgid(0, 0);
    signal(SIGTERM, EndGroup);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != static_cast<pid_t>(std::strtol(argv[1], nullptr, 10))) {
        return 1;
    }
    const UINT type = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
    const int pressed = win32::ShowSdlMessageBox(argv[4], argv[3], type);
    if (pressed == 0) {
        std::fprintf(stderr, "win32_message_box: no box could be shown: %s\n", SDL_GetError());
        return 1;
    }
    std::printf("%d\n", pressed);
    return 0;
}
