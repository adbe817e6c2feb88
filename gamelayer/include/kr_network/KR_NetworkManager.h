#pragma once
// The TCP side of a networked match. A server listens and makes a session for every client it
// accepts (one a step); a client connects and makes one session for its server. Each step moves
// bytes between the sockets and the sessions' queues; what a session's bytes mean, and what to do
// with a new or finished session, is the game's business. Handles are -1 when there is none.

#include "KR_Session.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum E_MODE : int {
    E_MODE_CLIENT = 0,
    E_MODE_SERVER = 1,
    E_MODE_NONE = 2,
};

namespace Korrin {

class KR_NetworkManager {
public:
    static constexpr std::uint32_t NET_STREAM_BUFFER_SIZE = 2048;
    static constexpr std::uint16_t DEFAULT_PORT = 6901;
    // Longest "ip" value kept.
    static constexpr std::size_t ADDRESS_MAX = 31;

    static KR_NetworkManager* getSingleton();
    // For tests: closes everything; the next getSingleton makes a fresh manager.
    static void destroy_singleton();

    // A copy would hold the same sessions and sockets, and the two would close and delete them twice.
    KR_NetworkManager(const KR_NetworkManager&) = delete;
    KR_NetworkManager& operator=(const KR_NetworkManager&) = delete;
    ~KR_NetworkManager();

    E_MODE get_mode() const { return mMode; }
    void set_mode(const E_MODE mode) { mMode = mode; }
    const std::string& get_address() const { return mAddress; }
    std::uint16_t get_port() const { return mPort; }

    // Reads the configuration and listens or connects as it says. Throws when the file cannot be
    // read, the mode is unknown, or listening or connecting fails.
    void parse_from_file(const char* fileName, KR_Session*& session);
    // An empty address listens on every local address. True at once when already listening.
    bool make_listen(const char* address, std::uint16_t port, int backlog);
    // Waits a bounded time for the connection; throws when it is not made.
    KR_Session* connect_to(const char* address, std::uint16_t port);

    // The per-frame step; accepted and session tell of a connection accepted in this step.
    bool update(bool& accepted, KR_Session*& session);
    int accept_new_connection(int listenHandle);
    KR_Session* create_new_session(int handle);
    bool recv_to_fifo(KR_Session& session);
    bool send_from_fifo(KR_Session& session);

    void destroy_session(KR_Session* session);
    void disconnect();
    void close_listen_socket();
    void unload();

    const std::vector<KR_Session*>& get_sessions() const { return mSessions; }
    std::uint32_t get_number_of_players() const { return static_cast<std::uint32_t>(mSessions.size()); }
    KR_Session* first();
    KR_Session* next();
    std::uint8_t* get_net_stream_buffer() { return mNetStreamBuffer.get(); }

private:
    KR_NetworkManager();

    void apply_line(const std::string& key, const std::string& value, const char* fileName, int lineNumber);

    int mListenHandle = -1;
    int mAcceptedHandle = -1;
    int mClientHandle = -1;
    std::vector<KR_Session*> mSessions;
    E_MODE mMode = E_MODE_NONE;
    std::uint32_t mIteration = 0;
    std::string mAddress;
    std::uint16_t mPort = DEFAULT_PORT;
    std::unique_ptr<std::uint8_t[]> mNetStreamBuffer;
};

} // namespace Korrin
