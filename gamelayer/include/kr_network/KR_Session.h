#pragma once
// One TCP peer: its engine socket handle, a fixed receive queue the network manager fills and the
// packet readers consume, and a send queue in which packets are composed before the manager
// writes them out. Values are little-endian at any offset. The session knows bytes, not packets:
// a read past the received bytes gives 0 and touches no memory, so a peer that sent half a value
// only makes its reader wait.

#include "KR_LogThrottle.h"
#include "KR_SessionData.h"

#include "core/TsCore_Clock.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace Korrin {

class KR_Session {
public:
    static constexpr std::uint32_t RDATA_MAX = 2048;
    // A match queues a few small packets a frame; a peer that stops reading cannot make its send
    // queue grow without end.
    static constexpr std::uint32_t WDATA_LIMIT = 64 * 1024;
    static_assert(WDATA_LIMIT >= RDATA_MAX, "a packet that fits a receive queue can always be queued");

    KR_Session();
    // Each session owns its buffers.
    KR_Session(const KR_Session&) = delete;
    KR_Session& operator=(const KR_Session&) = delete;

    int get_sid() const { return mSid; }
    void set_sid(const int sid) { mSid = sid; }
    KR_SessionData* get_session_data() const { return mSessionData.get(); }
    // The session owns its data; new data replaces and destroys the old.
    void set_session_data(std::unique_ptr<KR_SessionData> data) { mSessionData = std::move(data); }
    std::unique_ptr<KR_SessionData> take_session_data() { return std::move(mSessionData); }
    // For lines that the peer can make the program repeat.
    KR_LogThrottle& get_log_throttle() { return mLogThrottle; }
    bool is_eof() const { return mEof; }
    void set_eof() { mEof = true; }

    void update_rdata_tick();
    void update_wdata_tick();
    ts::clock::Time get_rdata_tick() const { return mRdataTick; }
    ts::clock::Time get_wdata_tick() const { return mWdataTick; }

    std::uint8_t* get_rdata() { return mRdata.get(); }
    const std::uint8_t* get_wdata() const { return mWdata.get(); }
    std::uint32_t get_rdata_size() const { return mRdataSize; }
    std::uint32_t get_wdata_size() const { return mWdataSize; }
    std::uint32_t get_wdata_pos() const { return mWdataPos; }
    std::uint32_t get_wdata_max() const { return mWdataMax; }
    int get_rdata_space() const { return static_cast<int>(RDATA_MAX - mRdataSize); }
    int get_wdata_space() const { return static_cast<int>(mWdataMax - mWdataSize); }
    std::uint32_t get_rfifo_rest() const { return mRdataSize - mRdataPos; }

    // Offsets count from the first unconsumed byte; a value not wholly received reads as 0.
    std::uint8_t get_rdata_uint8(std::uint32_t offset) const;
    std::uint16_t get_rdata_uint16(std::uint32_t offset) const;
    std::uint32_t get_rdata_uint32(std::uint32_t offset) const;
    // Null when offset is past the received bytes.
    const std::uint8_t* get_rdata_nocast(std::uint32_t offset) const;
    // Throws when n is more than the bytes received and not yet consumed; nothing is changed then.
    void rfifo_skip(std::uint32_t n);
    void rfifo_flush();
    // Throws when n is more than the free room; nothing is changed then.
    void add_rdata_size(std::uint32_t n);

    // Offsets count from the composing position; a cell outside the queue's room throws.
    void set_wdata_uint8(std::uint32_t offset, std::uint8_t value);
    void set_wdata_uint16(std::uint32_t offset, std::uint16_t value);
    void set_wdata_uint32(std::uint32_t offset, std::uint32_t value);
    void set_wdata_bytes(std::uint32_t offset, const void* data, std::uint32_t n);
    // Makes room for n more bytes at the composing position, at least doubling the queue when it
    // grows. False (the session marked at its end) when that would take it past WDATA_LIMIT; that is
    // logged once, when it ends the session, not for every packet refused after it.
    bool check_wdata_size(std::uint32_t n);
    // Commits n composed bytes; throws without room, changing nothing.
    void wdata_set(std::uint32_t n);
    // Drops the first n queued bytes after a send took them; n above the queued bytes or the
    // composing position throws, changing nothing.
    void drop_sent(std::uint32_t n);

    // The steps of drop_sent for callers that keep the queue's fields themselves. The bytes from
    // n up to the queued size move to the front; the fields are left as they are. n above the
    // queued bytes throws.
    void move_wdata_fifo(std::uint32_t n);
    // A size or position past the queue's room throws, changing nothing.
    void set_wdata_size(std::uint32_t size);
    void set_wdata_pos(std::uint32_t pos);
    void add_wdata_size(int n);
    void add_wdata_pos(int n);

private:
    // The field takes the value when it lies within the queue's room, else the call throws.
    void set_within_wdata(std::uint32_t& field, std::int64_t value);
    void write_cell(std::uint32_t offset, const void* data, std::uint32_t n);
    bool holds(std::uint32_t offset, std::uint32_t n) const;

    int mSid = -1;
    std::unique_ptr<std::uint8_t[]> mRdata;
    std::unique_ptr<std::uint8_t[]> mWdata;
    std::uint32_t mRdataPos = 0;
    std::uint32_t mWdataPos = 0;
    std::uint32_t mRdataSize = 0;
    std::uint32_t mWdataSize = 0;
    std::uint32_t mWdataMax = RDATA_MAX;
    ts::clock::Time mRdataTick{};
    ts::clock::Time mWdataTick{};
    std::unique_ptr<KR_SessionData> mSessionData;
    KR_LogThrottle mLogThrottle;
    bool mEof = false;
};

} // namespace Korrin
