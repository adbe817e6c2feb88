#include "NafsServers.h"

#include "core/TsCore_Net.h"
#include "testing/BuildFolder.h"
#include "winsock/Errors.h"
#include "winsock/HostLookup.h"
#include "winsock/Select.h"
#include "winsock/Socket.h"
#include "winsock/Startup.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nafstest {

namespace {

constexpr int kStartWaitMs = 10000;
constexpr int kSilenceMs = 5000;
constexpr auto kChildWait = std::chrono::seconds(10);
constexpr std::size_t kRecordedChars = 64;

// Reads from fd until a line ends with what follows `marker`, or the time is up.
std::string ReadAfter(const int fd, const std::string& marker) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
    char bytes[512];
    while (std::chrono::steady_clock::now() < deadline) {
        const std::size_t at = text.find(marker);
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            return text.substr(at + marker.size(), text.find('\n', at) - at - marker.size());
        }
        pollfd readable = {fd, POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) {
            continue;
        }
        const ssize_t count = read(fd, bytes, sizeof(bytes));
        if (count <= 0) {
            break;
        }
        text.append(bytes, static_cast<std::size_t>(count));
    }
    return "";
}

std::uint16_t PortOf(const std::string& text) {
    return text.empty() ? 0 : static_cast<std::uint16_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// Ends a child that has not ended by the deadline.
void Reap(const pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kChildWait;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        usleep(1000);
    }
}

bool WaitReadable(const winsock::SOCKET socket) {
    winsock::fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    const winsock::timeval timeout = {kSilenceMs / 1000, (kSilenceMs % 1000) * 1000};
    return winsock::select(0, &readable, nullptr, nullptr, &timeout) > 0;
}

void WriteAll(const int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count <= 0) {
            return;
        }
        done += static_cast<std::size_t>(count);
    }
}

// The child's whole life: listen, announce the port, serve, end.
[[noreturn]] void RunFake(const std::string& address, const int connections, const FakeServer::Script& script,
                          const int records) {
    winsock::WSADATA data{};
    winsock::WSAStartup(0x0202, &data);
    const winsock::SOCKET listener = winsock::socket(winsock::AF_INET, winsock::SOCK_STREAM, winsock::IPPROTO_TCP);
    winsock::sockaddr_in local{};
    local.sin_family = winsock::AF_INET;
    local.sin_addr.s_addr = winsock::inet_addr(address.c_str());
    int length = sizeof(local);
    if (winsock::bind(listener, reinterpret_cast<const winsock::sockaddr*>(&local), sizeof(local)) != 0 ||
        winsock::listen(listener, 4) != 0 ||
        winsock::getsockname(listener, reinterpret_cast<winsock::sockaddr*>(&local), &length) != 0) {
        _exit(1);
    }
    WriteAll(records, "port " + std::to_string(winsock::ntohs(local.sin_port)) + "\n");
    for (int index = 0; index < connections && WaitReadable(listener); ++index) {
        const winsock::SOCKET socket = winsock::accept(listener, nullptr, nullptr);
        if (socket == winsock::INVALID_SOCKET) {
            break;
        }
        FakeConnection connection(socket, records);
        script(connection, index);
        winsock::closesocket(socket);
    }
    _exit(0);
}

} // namespace

std::string LoopbackHostAddress() {
    char text[ts::net::ADDR_TEXT_SIZE] = {};
    if (!ts::net::GetHostAddr("localhost", 0, text) || std::strncmp(text, "127.", 4) != 0) {
        return "";
    }
    return text;
}

std::string Done(const std::string& payload) {
    char header[12];
    std::snprintf(header, sizeof(header), "0x%04zx done", 11 + payload.size());
    return header + payload;
}

std::string ReadPayload(const std::uint32_t count, const std::string& bytes) {
    char number[16];
    std::snprintf(number, sizeof(number), "0x%x\"", count);
    return number + bytes;
}

Nafsd::Nafsd(const std::vector<std::string>& arguments) {
    const std::string path = (tstest::BuildFolder() / "tools/nafsd/nafsd").string();
    std::vector<std::string> line = {path, "--port", "0"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : line) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    int output[2];
    if (pipe(output) != 0) {
        return;
    }
    mPid = fork();
    if (mPid == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(output[1]);
    mPort = PortOf(ReadAfter(output[0], "ready on port "));
    close(output[0]);
}

Nafsd::~Nafsd() {
    Stop();
}

void Nafsd::Stop() {
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        Reap(mPid);
        mPid = -1;
    }
}

FakeConnection::FakeConnection(const std::uintptr_t socket, const int records) : mSocket(socket), mRecords(records) {}

std::string FakeConnection::ReadCommand() {
    for (;;) {
        const std::size_t end = mPending.find(';');
        if (end != std::string::npos) {
            const std::string command = mPending.substr(0, end + 1);
            mPending.erase(0, end + 1);
            WriteAll(mRecords, std::to_string(command.size()) + " " + command.substr(0, kRecordedChars) + "\n");
            return command;
        }
        char bytes[4096];
        const int count =
            WaitReadable(mSocket) ? winsock::recv(mSocket, bytes, static_cast<int>(sizeof(bytes)), 0) : -1;
        if (count <= 0) {
            return "";
        }
        mPending.append(bytes, static_cast<std::size_t>(count));
    }
}

void FakeConnection::Send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const int count = winsock::send(mSocket, bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
        if (count <= 0) {
            return;
        }
        done += static_cast<std::size_t>(count);
    }
}

FakeServer::FakeServer(const std::string& address, const int connections, const Script& script) {
    int records[2];
    if (pipe(records) != 0) {
        return;
    }
    mPid = fork();
    if (mPid == 0) {
        close(records[0]);
        RunFake(address, connections, script, records[1]);
    }
    close(records[1]);
    mRecords = records[0];
    mPort = PortOf(ReadAfter(mRecords, "port "));
}

FakeServer::~FakeServer() {
    if (mPid > 0) {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
        close(mRecords);
    }
}

std::vector<std::string> FakeServer::Commands() {
    std::vector<std::string> commands;
    if (mPid <= 0) {
        return commands;
    }
    Reap(mPid);
    mPid = -1;
    std::string text;
    char bytes[4096];
    for (ssize_t count; (count = read(mRecords, bytes, sizeof(bytes))) > 0;) {
        text.append(bytes, static_cast<std::size_t>(count));
    }
    close(mRecords);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        commands.push_back(text.substr(start, end - start));
    }
    return commands;
}

} // namespace nafstest
