#include "kr_network/KR_Session.h"

#include "KR_Exception.h"
#include "KR_Log.h"

#include <algorithm>
#include <cstring>

namespace Korrin {

namespace {

// Little-endian at any byte offset, whatever the host's order.
std::uint32_t ReadLe(const std::uint8_t* const bytes, const std::uint32_t n) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }
    return value;
}

void WriteLe(std::uint8_t* const bytes, const std::uint32_t value, const std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

KR_Session::KR_Session() : mRdata(new std::uint8_t[RDATA_MAX]), mWdata(new std::uint8_t[RDATA_MAX]) {
    update_rdata_tick();
    update_wdata_tick();
}

void KR_Session::update_rdata_tick() {
    ts::clock::GetTime(&mRdataTick);
}

void KR_Session::update_wdata_tick() {
    ts::clock::GetTime(&mWdataTick);
}

bool KR_Session::holds(const std::uint32_t offset, const std::uint32_t n) const {
    const std::uint32_t rest = get_rfifo_rest();
    return offset <= rest && n <= rest - offset;
}

std::uint8_t KR_Session::get_rdata_uint8(const std::uint32_t offset) const {
    return holds(offset, 1) ? mRdata[mRdataPos + offset] : 0;
}

std::uint16_t KR_Session::get_rdata_uint16(const std::uint32_t offset) const {
    return holds(offset, 2) ? static_cast<std::uint16_t>(ReadLe(&mRdata[mRdataPos + offset], 2)) : 0;
}

std::uint32_t KR_Session::get_rdata_uint32(const std::uint32_t offset) const {
    return holds(offset, 4) ? ReadLe(&mRdata[mRdataPos + offset], 4) : 0;
}

const std::uint8_t* KR_Session::get_rdata_nocast(const std::uint32_t offset) const {
    return holds(offset, 0) ? &mRdata[mRdataPos + offset] : nullptr;
}

void KR_Session::rfifo_skip(const std::uint32_t n) {
    if (!holds(0, n)) {
        KR_THROW("warning: buffer overflow (expression: 'rdata_pos + _len > rdata_size'!");
    }
    mRdataPos += n;
}

void KR_Session::rfifo_flush() {
    if (mRdataPos != mRdataSize) {
        std::memmove(mRdata.get(), &mRdata[mRdataPos], mRdataSize - mRdataPos);
    }
    mRdataSize -= mRdataPos;
    mRdataPos = 0;
}

void KR_Session::add_rdata_size(const std::uint32_t n) {
    if (n > RDATA_MAX - mRdataSize) {
        KR_THROW("warning: buffer overflow (expression: 'rdata_size + _len > rdata_max'!");
    }
    mRdataSize += n;
}

void KR_Session::write_cell(const std::uint32_t offset, const void* const data, const std::uint32_t n) {
    const std::uint32_t room = mWdataMax - mWdataPos;
    if (offset > room || n > room - offset) {
        KR_THROW("warning: buffer overflow (expression: 'wdata_pos + offset + size > wdata_max'!");
    }
    std::memcpy(&mWdata[mWdataPos + offset], data, n);
}

void KR_Session::set_wdata_uint8(const std::uint32_t offset, const std::uint8_t value) {
    write_cell(offset, &value, 1);
}

void KR_Session::set_wdata_uint16(const std::uint32_t offset, const std::uint16_t value) {
    std::uint8_t bytes[2];
    WriteLe(bytes, value, 2);
    write_cell(offset, bytes, 2);
}

void KR_Session::set_wdata_uint32(const std::uint32_t offset, const std::uint32_t value) {
    std::uint8_t bytes[4];
    WriteLe(bytes, value, 4);
    write_cell(offset, bytes, 4);
}

void KR_Session::set_wdata_bytes(const std::uint32_t offset, const void* const data, const std::uint32_t n) {
    write_cell(offset, data, n);
}

bool KR_Session::check_wdata_size(const std::uint32_t n) {
    if (n <= mWdataMax - mWdataPos) {
        return true;
    }
    if (n > WDATA_LIMIT - mWdataPos) {
        if (mEof) {
            return false;
        }
        KR_LOG(LOG_KIND_ERROR, "KR_Session::check_wdata_size",
               "session %d: send queue over %u bytes, the peer is not reading; closing it", mSid, WDATA_LIMIT);
        set_eof();
        return false;
    }
    // Growing by what is asked would copy the whole queue for every packet of a peer that lags.
    const std::uint32_t grownMax = std::min(WDATA_LIMIT, std::max(mWdataPos + n, 2 * mWdataMax));
    std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[grownMax]);
    std::memcpy(grown.get(), mWdata.get(), mWdataSize);
    mWdata = std::move(grown);
    mWdataMax = grownMax;
    return true;
}

void KR_Session::wdata_set(const std::uint32_t n) {
    if (n > mWdataMax - mWdataPos) {
        KR_THROW("warning: buffer overflow (expression: 'wdata_pos + _size > wdata_max'!");
    }
    mWdataPos += n;
    mWdataSize += n;
}

void KR_Session::drop_sent(const std::uint32_t n) {
    if (n > mWdataSize || n > mWdataPos) {
        KR_THROW("warning: buffer overflow (expression: '_size > wdata_size'!");
    }
    move_wdata_fifo(n);
    mWdataSize -= n;
    mWdataPos -= n;
}

void KR_Session::move_wdata_fifo(const std::uint32_t n) {
    if (n > mWdataSize) {
        KR_THROW("warning: buffer overflow (expression: '_size > wdata_size'!");
    }
    if (n > 0 && n < mWdataSize) {
        std::memmove(mWdata.get(), &mWdata[n], mWdataSize - n);
    }
}

void KR_Session::set_within_wdata(std::uint32_t& field, const std::int64_t value) {
    if (value < 0 || value > mWdataMax) {
        KR_THROW("warning: buffer overflow (expression: '_value < 0 || _value > wdata_max'!");
    }
    field = static_cast<std::uint32_t>(value);
}

void KR_Session::set_wdata_size(const std::uint32_t size) {
    set_within_wdata(mWdataSize, size);
}

void KR_Session::set_wdata_pos(const std::uint32_t pos) {
    set_within_wdata(mWdataPos, pos);
}

void KR_Session::add_wdata_size(const int n) {
    set_within_wdata(mWdataSize, std::int64_t{mWdataSize} + n);
}

void KR_Session::add_wdata_pos(const int n) {
    set_within_wdata(mWdataPos, std::int64_t{mWdataPos} + n);
}

} // namespace Korrin
