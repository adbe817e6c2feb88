#include "kr_network/KR_NetworkManager.h"

#include "KR_Exception.h"
#include "KR_Log.h"

#include "core/TsCore_Net.h"

#include <algorithm>

namespace Korrin {

namespace {

std::unique_ptr<KR_NetworkManager> gNetworkManager;

// Gives the handle back to the socket table, so that the table does not grow with every match.
void Release(int& handle) {
    if (handle >= 0) {
        ts::net::Destroy(handle);
        handle = -1;
    }
}

} // namespace

KR_NetworkManager* KR_NetworkManager::getSingleton() {
    if (!gNetworkManager) {
        gNetworkManager.reset(new KR_NetworkManager);
    }
    return gNetworkManager.get();
}

void KR_NetworkManager::destroy_singleton() {
    gNetworkManager.reset();
}

KR_NetworkManager::KR_NetworkManager() : mNetStreamBuffer(new std::uint8_t[NET_STREAM_BUFFER_SIZE]) {}

KR_NetworkManager::~KR_NetworkManager() {
    unload();
}

bool KR_NetworkManager::make_listen(const char* const address, const std::uint16_t port, const int backlog) {
    if (mListenHandle >= 0) {
        return true;
    }
    const int handle = ts::net::Create(0);
    if (handle < 0) {
        KR_THROW("unable to create socket for listen!");
    }
    const char* const bindAddress = (address == nullptr || address[0] == '\0') ? nullptr : address;
    if (!ts::net::Bind(handle, port, bindAddress) || !ts::net::Listen(handle, backlog)) {
        ts::net::Destroy(handle);
        return false;
    }
    mListenHandle = handle;
    mMode = E_MODE_SERVER;
    KR_LOG(LOG_KIND_INFO, "KR_NetworkManager::make_listen", "server is listening on %s:%d",
           bindAddress != nullptr ? bindAddress : "", port);
    return true;
}

KR_Session* KR_NetworkManager::connect_to(const char* const address, const std::uint16_t port) {
    mClientHandle = ts::net::Create(0);
    if (mClientHandle < 0) {
        KR_THROW("unable to create socket for connecting!");
    }
    // A bounded wait: an unanswered connection attempt must not freeze the program for minutes.
    if (!ts::net::ConnectWait(mClientHandle, 0, address, port)) {
        Release(mClientHandle);
        KR_THROW("unable to connect to server!");
    }
    KR_Session* const session = create_new_session(mClientHandle);
    KR_LOG(LOG_KIND_INFO, "KR_NetworkManager::connect_to", "connected to %s:%d!", mAddress.c_str(), mPort);
    return session;
}

bool KR_NetworkManager::update(bool& accepted, KR_Session*& session) {
    accepted = false;
    if (mMode == E_MODE_NONE) {
        return true;
    }
    if (mMode == E_MODE_SERVER) {
        session = nullptr;
        if (mListenHandle >= 0 && ts::net::IsAcceptPending(mListenHandle)) {
            mAcceptedHandle = accept_new_connection(mListenHandle);
            // A connection that went away before it was taken is no reason to stop the server.
            if (mAcceptedHandle < 0) {
                KIT_LOG(LOG_KIND_WARNING, "KR_NetworkManager::update", "unable to accept new connection!");
            } else {
                session = create_new_session(mAcceptedHandle);
                accepted = true;
            }
        }
    }
    for (KR_Session* const each : mSessions) {
        recv_to_fifo(*each);
    }
    for (KR_Session* const each : mSessions) {
        if (!each->is_eof()) {
            send_from_fifo(*each);
        }
    }
    return true;
}

int KR_NetworkManager::accept_new_connection(const int listenHandle) {
    int handle = -1;
    ts::net::Accept(listenHandle, &handle);
    return handle;
}

KR_Session* KR_NetworkManager::create_new_session(const int handle) {
    KR_Session* const session = new KR_Session;
    session->set_sid(handle);
    mSessions.push_back(session);
    return session;
}

bool KR_NetworkManager::recv_to_fifo(KR_Session& session) {
    if (ts::net::GetState(session.get_sid()) < ts::net::STATE_BOUND) {
        session.set_eof();
        return true;
    }
    std::uint32_t count = 0;
    const std::uint32_t space = static_cast<std::uint32_t>(session.get_rdata_space());
    if (space > 0 &&
        !ts::net::Recv(session.get_sid(), &count, session.get_rdata() + session.get_rdata_size(), space, false)) {
        return false;
    }
    session.add_rdata_size(count);
    session.update_rdata_tick();
    return true;
}

bool KR_NetworkManager::send_from_fifo(KR_Session& session) {
    std::uint32_t count = 0;
    if (session.get_wdata_size() > 0 &&
        !ts::net::Send(session.get_sid(), &count, session.get_wdata(), session.get_wdata_size())) {
        return false;
    }
    session.drop_sent(count);
    session.update_wdata_tick();
    return true;
}

void KR_NetworkManager::destroy_session(KR_Session* const session) {
    const auto found = std::find(mSessions.begin(), mSessions.end(), session);
    if (found == mSessions.end()) {
        return;
    }
    mSessions.erase(found);
    int handle = session->get_sid();
    if (handle == mClientHandle) {
        mClientHandle = -1;
    }
    Release(handle);
    delete session;
}

void KR_NetworkManager::disconnect() {
    if (mMode == E_MODE_CLIENT) {
        // The handle stays the session's until the session is destroyed.
        if (mClientHandle >= 0) {
            ts::net::Close(mClientHandle);
        }
        mClientHandle = -1;
    } else {
        Release(mListenHandle);
    }
    mMode = E_MODE_NONE;
}

void KR_NetworkManager::close_listen_socket() {
    if (mMode == E_MODE_SERVER) {
        Release(mListenHandle);
    }
}

void KR_NetworkManager::unload() {
    Release(mListenHandle);
    for (KR_Session* const session : mSessions) {
        int handle = session->get_sid();
        Release(handle);
        delete session;
    }
    mSessions.clear();
    mClientHandle = -1;
}

KR_Session* KR_NetworkManager::first() {
    mIteration = 0;
    return mSessions.empty() ? nullptr : mSessions[0];
}

KR_Session* KR_NetworkManager::next() {
    ++mIteration;
    return mIteration < mSessions.size() ? mSessions[mIteration] : nullptr;
}

} // namespace Korrin
