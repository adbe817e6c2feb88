#include "Server.h"

#include "Request.h"
#include "Responder.h"
#include "winsock/Errors.h"
#include "winsock/HostLookup.h"
#include "winsock/Select.h"
#include "winsock/Socket.h"

#include <algorithm>
#include <cstdio>

namespace nafsd {

namespace {

// Room in one select set for the listeners and the sessions.
constexpr std::size_t kMaxSessions = 48;
constexpr std::size_t kReceiveChunk = 4096;

bool SetNonBlocking(const winsock::SOCKET socket) {
    winsock::u_long on = 1;
    return winsock::ioctlsocket(socket, winsock::FIONBIO, &on) == 0;
}

std::string PeerOf(const winsock::SOCKET socket) {
    winsock::sockaddr_in address{};
    int length = sizeof(address);
    if (winsock::getpeername(socket, reinterpret_cast<winsock::sockaddr*>(&address), &length) != 0) {
        return "?";
    }
    return std::string(winsock::inet_ntoa(address.sin_addr)) + ":" + std::to_string(winsock::ntohs(address.sin_port));
}

bool WouldBlock() {
    return winsock::WSAGetLastError() == winsock::WSAEWOULDBLOCK;
}

} // namespace

Server::Server(const Responder& responder, const std::chrono::milliseconds idleTimeout)
    : mResponder(responder), mIdleTimeout(idleTimeout) {}

Server::~Server() {
    for (const Session& session : mSessions) {
        winsock::closesocket(session.socket);
    }
    for (const winsock::SOCKET listener : mListeners) {
        winsock::closesocket(listener);
    }
}

bool Server::Listen(const std::vector<std::string>& addresses, const std::uint16_t port, std::string& error) {
    mPort = port;
    for (const std::string& text : addresses) {
        winsock::sockaddr_in address{};
        address.sin_family = winsock::AF_INET;
        address.sin_port = winsock::htons(mPort);
        address.sin_addr.s_addr = winsock::inet_addr(text.c_str());
        const winsock::SOCKET listener = winsock::socket(winsock::AF_INET, winsock::SOCK_STREAM, winsock::IPPROTO_TCP);
        if (listener == winsock::INVALID_SOCKET) {
            error = "cannot open a socket";
            return false;
        }
        mListeners.push_back(listener);
        if (winsock::bind(listener, reinterpret_cast<const winsock::sockaddr*>(&address), sizeof(address)) != 0 ||
            winsock::listen(listener, 8) != 0 || !SetNonBlocking(listener)) {
            error = "cannot listen on " + text + ":" + std::to_string(mPort);
            return false;
        }
        int length = sizeof(address);
        winsock::getsockname(listener, reinterpret_cast<winsock::sockaddr*>(&address), &length);
        mPort = winsock::ntohs(address.sin_port);
    }
    return true;
}

void Server::Step(const int timeoutMs) {
    winsock::fd_set readable;
    winsock::fd_set writable;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    for (const winsock::SOCKET listener : mListeners) {
        FD_SET(listener, &readable);
    }
    for (const Session& session : mSessions) {
        if (session.sent < session.output.size()) {
            FD_SET(session.socket, &writable);
        } else {
            FD_SET(session.socket, &readable);
        }
    }
    const winsock::timeval timeout = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const bool ready = winsock::select(0, &readable, &writable, nullptr, &timeout) > 0;
    for (Session& session : mSessions) {
        if (!ready) {
            break;
        }
        if (FD_ISSET(session.socket, &writable)) {
            Send(session);
            Serve(session);
        } else if (FD_ISSET(session.socket, &readable)) {
            Receive(session);
        }
    }
    EndSlowSessions();
    mSessions.erase(std::remove_if(mSessions.begin(), mSessions.end(),
                                   [](const Session& session) { return session.socket == winsock::INVALID_SOCKET; }),
                    mSessions.end());
    for (const winsock::SOCKET listener : mListeners) {
        if (ready && FD_ISSET(listener, &readable)) {
            Accept(listener);
        }
    }
}

void Server::EndSlowSessions() {
    const auto now = std::chrono::steady_clock::now();
    for (Session& session : mSessions) {
        if (session.socket == winsock::INVALID_SOCKET) {
            continue;
        }
        if (now - session.lastActivity > mIdleTimeout) {
            EndSession(session, "idle for too long");
        } else if (session.commandStart && now - *session.commandStart > mIdleTimeout) {
            EndSession(session, "command not done in time");
        }
    }
}

void Server::Accept(const winsock::SOCKET listener) {
    const winsock::SOCKET socket = winsock::accept(listener, nullptr, nullptr);
    if (socket == winsock::INVALID_SOCKET) {
        return;
    }
    const std::string peer = PeerOf(socket);
    if (!SetNonBlocking(socket)) {
        std::fprintf(stderr, "nafsd: %s: refused, the socket cannot be made non-blocking\n", peer.c_str());
        winsock::closesocket(socket);
        return;
    }
    if (mSessions.size() >= kMaxSessions) {
        // The client is told why at once; so short a reply fits in a new socket's send buffer.
        const std::string reply = mResponder.Fail("too many sessions");
        winsock::send(socket, reply.data(), static_cast<int>(reply.size()), 0);
        std::fprintf(stderr, "nafsd: %s: refused, too many sessions\n", peer.c_str());
        winsock::closesocket(socket);
        return;
    }
    mSessions.push_back({socket, peer, {}, {}, 0, false, std::chrono::steady_clock::now(), std::nullopt});
}

void Server::Receive(Session& session) {
    const std::size_t room = mResponder.Capacity() - session.input.size();
    const std::size_t want = std::min(room, kReceiveChunk);
    if (want == 0) {
        return;
    }
    char bytes[kReceiveChunk];
    const int count = winsock::recv(session.socket, bytes, static_cast<int>(want), 0);
    if (count == 0) {
        EndSession(session, nullptr);
        return;
    }
    if (count < 0) {
        if (!WouldBlock()) {
            EndSession(session, "connection lost");
        }
        return;
    }
    session.input.append(bytes, static_cast<std::size_t>(count));
    session.lastActivity = std::chrono::steady_clock::now();
    if (!session.commandStart) {
        session.commandStart = session.lastActivity;
    }
    Serve(session);
}

// One command at a time: the next is answered once the reply to the last one is out.
void Server::Serve(Session& session) {
    while (session.socket != winsock::INVALID_SOCKET && session.output.empty() && !session.closing &&
           AnswerOne(session)) {
        Send(session);
    }
}

// Sets the reply to the first complete command; false when there is none yet.
bool Server::AnswerOne(Session& session) {
    const std::size_t end = session.input.find(';');
    if (end == std::string::npos) {
        if (session.input.size() < mResponder.Capacity()) {
            return false;
        }
        std::fprintf(stderr, "nafsd: %s: command longer than the capacity\n", session.peer.c_str());
        session.output = mResponder.Fail("command too long");
        session.closing = true;
        return true;
    }
    Request request;
    std::string reason;
    if (!ParseRequest(std::string_view(session.input).substr(0, end), request, reason)) {
        std::fprintf(stderr, "nafsd: %s: %s\n", session.peer.c_str(), reason.c_str());
        session.output = mResponder.Fail(reason);
        session.closing = true;
    } else {
        session.output = mResponder.Answer(request, reason);
        if (!reason.empty()) {
            std::fprintf(stderr, "nafsd: %s: refused \"%s\" of share \"%s\": %s\n", session.peer.c_str(),
                         request.path.c_str(), request.share.c_str(), reason.c_str());
        }
    }
    session.input.erase(0, end + 1);
    session.sent = 0;
    return true;
}

void Server::Send(Session& session) {
    const std::size_t left = session.output.size() - session.sent;
    const int count = winsock::send(session.socket, session.output.data() + session.sent, static_cast<int>(left), 0);
    if (count < 0) {
        if (!WouldBlock()) {
            EndSession(session, "connection lost");
        }
        return;
    }
    session.sent += static_cast<std::size_t>(count);
    if (count > 0) {
        session.lastActivity = std::chrono::steady_clock::now();
    }
    if (session.sent < session.output.size()) {
        return;
    }
    session.output.clear();
    session.sent = 0;
    // The next command, when it is in already, has its own time from now.
    session.commandStart.reset();
    if (!session.input.empty()) {
        session.commandStart = std::chrono::steady_clock::now();
    }
    if (session.closing) {
        EndSession(session, nullptr);
    }
}

void Server::EndSession(Session& session, const char* const reason) {
    if (reason != nullptr) {
        std::fprintf(stderr, "nafsd: %s: %s\n", session.peer.c_str(), reason);
    }
    winsock::closesocket(session.socket);
    session.socket = winsock::INVALID_SOCKET;
}

} // namespace nafsd
