#pragma once
// nafsd's sockets: listeners on the given addresses, and sessions that each read one command
// (up to ';') at a time, answer it and read the next. Everything is non-blocking around one
// select, so a slow or silent client holds up nobody else. A command longer than the capacity or
// one that does not parse ends its session, with the reason logged, and so does a session that
// moves no byte for the time-out (a silent client) or whose command is not in and answered within
// the time-out from its first byte (a client that stops halfway through a command or a reply, or
// trickles it byte by byte), so slow sessions cannot hold every place. While every place is taken
// (48 sessions), a new client gets the fail reply "too many sessions" at once and is closed.

#include "winsock/Types.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nafsd {

class Responder;

class Server {
public:
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{30000};

    explicit Server(const Responder& responder, std::chrono::milliseconds idleTimeout = kDefaultIdleTimeout);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on every address at one port (0: a free one chosen on the first address); false
    // with a reason when one of them cannot be bound.
    bool Listen(const std::vector<std::string>& addresses, std::uint16_t port, std::string& error);
    std::uint16_t Port() const { return mPort; }
    // Waits up to timeoutMs for something to do, then does it.
    void Step(int timeoutMs);

private:
    struct Session {
        winsock::SOCKET socket;
        std::string peer;
        std::string input;
        std::string output;
        std::size_t sent;
        // Ends once its last reply is out.
        bool closing;
        std::chrono::steady_clock::time_point lastActivity;
        // The first byte of the command being read or answered; none between commands.
        std::optional<std::chrono::steady_clock::time_point> commandStart;
    };

    void Accept(winsock::SOCKET listener);
    void Receive(Session& session);
    void Serve(Session& session);
    bool AnswerOne(Session& session);
    void Send(Session& session);
    void EndSession(Session& session, const char* reason);
    void EndSlowSessions();

    const Responder& mResponder;
    std::vector<winsock::SOCKET> mListeners;
    std::vector<Session> mSessions;
    std::uint16_t mPort = 0;
    const std::chrono::milliseconds mIdleTimeout;
};

} // namespace nafsd
