#include "MessageBoxProcess.h"

#include "MessageBoxType.h"
#include "SystemEvents.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <vector>

extern char** environ;

namespace {

// How long the wait for the answer goes between two looks for a termination request.
constexpr int kLookIntervalMs = 100;
// More than any answer: an output that long is no answer.
constexpr std::size_t kAnswerBSize = 16;

class Pipe {
public:
    Pipe() {
        if (pipe2(mEnds, O_CLOEXEC) != 0) {
            mEnds[0] = mEnds[1] = -1;
        }
    }
    ~Pipe() {
        CloseReadEnd();
        CloseWriteEnd();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool IsOpen() const { return mEnds[0] >= 0; }
    int ReadEnd() const { return mEnds[0]; }
    int WriteEnd() const { return mEnds[1]; }
    void CloseReadEnd() { Close(mEnds[0]); }
    void CloseWriteEnd() { Close(mEnds[1]); }

private:
    static void Close(int& end) {
        if (end >= 0) {
            close(end);
            end = -1;
        }
    }

    int mEnds[2];
};

// Adds what the child wrote to the answer; false once its output is closed: at its end, or when it
// says more than any answer.
bool ReadMore(Pipe& output, std::string& answer) {
    char buffer[kAnswerBSize];
    const ssize_t count = read(output.ReadEnd(), buffer, sizeof(buffer));
    if (count < 0 && errno == EINTR) {
        return true;
    }
    if (count <= 0 || answer.size() + static_cast<std::size_t>(count) > kAnswerBSize) {
        output.CloseReadEnd();
        return false;
    }
    answer.append(buffer, static_cast<std::size_t>(count));
    return true;
}

int ParseAnswer(const std::string& output, const UINT type) {
    std::string_view text = output;
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    int answer = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), answer);
    const bool whole = error == std::errc{} && end == text.data() + text.size() && !text.empty();
    return whole && win32::HasButton(type, answer) ? answer : 0;
}

pid_t Start(const char* const* command, Pipe& output, const char* const text, const char* const caption,
            const UINT type) {
    const std::string parent = std::to_string(getpid());
    const std::string typeText = std::to_string(type);
    // posix_spawn takes the arguments as non-const but leaves them as they are.
    std::vector<char*> arguments;
    for (const char* const* word = command; *word != nullptr; ++word) {
        arguments.push_back(const_cast<char*>(*word));
    }
    for (const char* const word : {parent.c_str(), typeText.c_str(), caption, text}) {
        arguments.push_back(const_cast<char*>(word));
    }
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output.WriteEnd(), STDOUT_FILENO);
    // A group of its own, to be ended whole: SDL shows the box from a process it forks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = -1;
    const int failure = posix_spawn(&child, command[0], &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    output.CloseWriteEnd();
    return failure == 0 ? child : -1;
}

// Waits up to the time for the output to have something to read (its end too). Once the output is
// closed, it only waits: poll skips a negative descriptor.
bool OutputReady(const Pipe& output, const int timeoutMs) {
    pollfd waiting = {output.ReadEnd(), POLLIN, 0};
    return poll(&waiting, 1, timeoutMs) > 0 && waiting.revents != 0;
}

// Also true when the child is no longer there to wait for: a program that ignores SIGCHLD has its
// children reaped for it.
bool HasEnded(const pid_t child) {
    int status = 0;
    const pid_t waited = waitpid(child, &status, WNOHANG);
    return waited == child || (waited < 0 && errno != EINTR);
}

void End(const pid_t child) {
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

namespace win32 {

std::optional<int> AskInOwnProcess(const char* const* const command, const char* const text, const char* const caption,
                                   const UINT type) {
    Pipe output;
    if (!output.IsOpen()) {
        return std::nullopt;
    }
    const pid_t child = Start(command, output, text, caption, type);
    if (child < 0) {
        return std::nullopt;
    }
    std::string answer;
    for (;;) {
        if (OutputReady(output, kLookIntervalMs)) {
            ReadMore(output, answer);
        }
        if (HasEnded(child)) {
            // What it wrote before it ended; a process it left behind may hold the output open.
            while (OutputReady(output, 0) && ReadMore(output, answer)) {
            }
            return ParseAnswer(answer, type);
        }
        if (IsTerminationRequested()) {
            End(child);
            return UnansweredAnswer(type);
        }
    }
}

} // namespace win32
