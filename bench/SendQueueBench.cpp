// A client that sends 6-byte packets and reads nothing while the server echoes every packet to it,
// as a server relays to a peer that has stopped reading. The server is the network manager on a
// loopback socket; the client is a plain socket with a small receive buffer, so that the system's
// buffers fill soon and the server's send queue takes the rest. The run ends when the send queue
// reaches its cap and the session ends; it prints the frames, the bytes the sockets and the queue
// took, the queue's reallocations and the time and CPU time of the run.

#include "kr_network/KR_NetStream.h"
#include "kr_network/KR_NetworkManager.h"
#include "kr_network/KR_Session.h"

#include "core/TsCore_Mem.h"
#include "core/TsCore_Net.h"
#include "core/TsCore_Param.h"

#include "winsock/Socket.h"

#include "BenchTimer.h"

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using Korrin::KR_NetStream;
using Korrin::KR_NetworkManager;
using Korrin::KR_Session;

constexpr std::uint32_t kPacketSize = 6;
constexpr std::uint32_t kPacketsPerSend = 170;
constexpr int kClientReceiveBuffer = 16 * 1024;
// A server that keeps its session past this many frames has no cap.
constexpr int kFrameLimit = 1000000;

std::uint16_t FreePort() {
    const int handle = ts::net::Create(0);
    std::uint16_t port = 0;
    if (!ts::net::Bind(handle, 0, "127.0.0.1") || !ts::net::GetSockAddr(handle, nullptr, &port)) {
        port = 0;
    }
    ts::net::Destroy(handle);
    return port;
}

// A connected, non-blocking client that takes little before it stops the server's sends.
winsock::SOCKET ConnectClient(const std::uint16_t port) {
    const winsock::SOCKET client = winsock::socket(winsock::AF_INET, winsock::SOCK_STREAM, winsock::IPPROTO_TCP);
    winsock::sockaddr_in address{};
    address.sin_family = winsock::AF_INET;
    address.sin_port = winsock::htons(port);
    address.sin_addr.s_addr = winsock::htonl(winsock::INADDR_LOOPBACK);
    winsock::u_long nonBlocking = 1;
    if (client == winsock::INVALID_SOCKET ||
        winsock::setsockopt(client, winsock::SOL_SOCKET, winsock::SO_RCVBUF,
                            reinterpret_cast<const char*>(&kClientReceiveBuffer), sizeof(kClientReceiveBuffer)) != 0 ||
        winsock::connect(client, reinterpret_cast<const winsock::sockaddr*>(&address), sizeof(address)) != 0 ||
        winsock::ioctlsocket(client, winsock::FIONBIO, &nonBlocking) != 0) {
        return winsock::INVALID_SOCKET;
    }
    return client;
}

struct Figures {
    int frames = 0;
    std::uint64_t echoed = 0;
    int reallocations = 0;
    bool ended = false;
};

// The server's frames: the manager's step, then every whole packet received is queued back.
Figures Run(KR_NetworkManager& manager, const winsock::SOCKET client) {
    // An endless stream of server-tick packets, sent from wherever the last send stopped.
    std::vector<std::uint8_t> stream(kPacketSize * (kPacketsPerSend + 1));
    for (std::size_t i = 0; i < stream.size(); i += kPacketSize) {
        stream[i] = 0x29;
    }
    std::uint64_t sent = 0;
    KR_Session* session = nullptr;
    Figures figures;
    std::uint32_t capacity = 0;
    for (; figures.frames < kFrameLimit; ++figures.frames) {
        const int count = winsock::send(client, reinterpret_cast<const char*>(&stream[sent % kPacketSize]),
                                        kPacketSize * kPacketsPerSend, 0);
        sent += count > 0 ? static_cast<std::uint64_t>(count) : 0;

        bool accepted = false;
        KR_Session* stepped = nullptr;
        manager.update(accepted, stepped);
        if (accepted) {
            session = stepped;
            capacity = session->get_wdata_max();
        }
        if (session == nullptr) {
            continue;
        }
        while (!session->is_eof() && session->get_rfifo_rest() >= kPacketSize) {
            KR_NetStream echo;
            echo.put_uint16(session->get_rdata_uint16(0)).put_uint32(session->get_rdata_uint32(2));
            echo.flush_to(*session);
            session->rfifo_skip(kPacketSize);
            figures.echoed += session->is_eof() ? 0 : kPacketSize;
            if (session->get_wdata_max() != capacity) {
                capacity = session->get_wdata_max();
                ++figures.reallocations;
            }
        }
        session->rfifo_flush();
        if (session->is_eof()) {
            figures.ended = true;
            break;
        }
    }
    return figures;
}

} // namespace

int main() {
    tscore_Param_Init();
    if (!tscore_Mem_Init() || !tscore_Net_Init()) {
        std::fprintf(stderr, "send_queue_bench: the engine's services did not start\n");
        return 1;
    }
    KR_NetworkManager& manager = *KR_NetworkManager::getSingleton();
    const std::uint16_t port = FreePort();
    if (port == 0 || !manager.make_listen("127.0.0.1", port, 4)) {
        std::fprintf(stderr, "send_queue_bench: cannot listen on 127.0.0.1\n");
        return 1;
    }
    const winsock::SOCKET client = ConnectClient(port);
    if (client == winsock::INVALID_SOCKET) {
        std::fprintf(stderr, "send_queue_bench: cannot connect\n");
        return 1;
    }

    Figures figures;
    const std::clock_t cpuStart = std::clock();
    const double seconds = bench::Seconds([&] { figures = Run(manager, client); });
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;

    std::printf("peer reading nothing, every 6-byte packet echoed, send queue cap %u bytes\n", KR_Session::WDATA_LIMIT);
    std::printf("  session ended at its cap: %s after %d frames\n", figures.ended ? "yes" : "NO", figures.frames);
    std::printf("  bytes echoed (socket buffers and queue): %llu\n", static_cast<unsigned long long>(figures.echoed));
    std::printf("  send queue reallocations: %d\n", figures.reallocations);
    std::printf("  time: %.3f s, CPU time: %.3f s (both ends)\n", seconds, cpuSeconds);

    winsock::closesocket(client);
    KR_NetworkManager::destroy_singleton();
    tscore_Net_Shut();
    tscore_Mem_Shut();
    return figures.ended ? 0 : 1;
}
