#include "kernel/TskNafs_Command.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Clock.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Net.h"
#include "core/TsLibC_Printf.h"
#include "kernel/TskNafs_Address.h"
#include "kernel/TskNafs_Protocol.h"

#include <cstdio>
#include <cstring>

namespace ts::nafs {

namespace {

constexpr std::uint32_t kTimeoutMs = 3000;
constexpr float kTimeoutSeconds = kTimeoutMs / 1000.0f;
constexpr std::uint32_t kWriteSpare = 128;
constexpr const char* kWriteHead = "writefile \"%s\" \"%s\" \"%s\" 0x%x \"";
constexpr std::uint32_t kWriteTail = 2; // the closing quote and ';'

bool AreQuotable(const Address& address, const char* const path) {
    return path != nullptr && IsQuotable(path) && IsQuotable(address.share) && IsQuotable(address.name);
}

bool FitsOffsets(const std::uint32_t size, const std::uint32_t offset) {
    return static_cast<std::uint64_t>(offset) + size <= 0xFFFFFFFFull;
}

// A reply payload that is one number and nothing else.
bool ParseWholeNumber(const char* const payload, std::uint32_t* const outValue) {
    const char* end = nullptr;
    return payload != nullptr && ParseHexNumber(payload, outValue, &end) && *end == '\0';
}

} // namespace

Command::Command()
    : mBuffer(ts::mem::ALLOC_FLAGS_STL), mHandle(-1), mCapacity(0), mToSend(0), mSent(0), mToReceive(0), mReceived(0),
      mLastProgress(0.0f) {}

Command::~Command() {
    Close();
}

bool Command::Open(const Address& address) {
    Close();
    mHandle = ts::net::Create(0);
    if (mHandle < 0) {
        return false;
    }
    if (!ts::net::ConnectWait(mHandle, kTimeoutMs, address.host, address.port)) {
        ts::libc::Printf("<Tarsel> nafs: Cannot connect to %s:%u !\n", address.host, address.port);
        Close();
        return false;
    }
    mCapacity = kMinCapacity;
    mBuffer.resize(mCapacity, 0);
    std::uint32_t capacity = 0;
    if (mBuffer.size() < mCapacity || !Request("capacity;") || !ParseWholeNumber(GetReply(), &capacity) ||
        capacity == 0 || capacity > kMaxAnnouncedCapacity) {
        Fail("no usable capacity");
        return false;
    }
    if (capacity > mCapacity) {
        mBuffer.resize(capacity, 0);
        if (mBuffer.size() < capacity) {
            Fail("no room for the capacity");
            return false;
        }
        mCapacity = capacity;
    }
    return true;
}

void Command::Close() {
    if (mHandle >= 0) {
        ts::net::Destroy(mHandle);
        mHandle = -1;
    }
    mToSend = mSent = mToReceive = mReceived = 0;
}

bool Command::IsConnected() const {
    return mHandle >= 0 && ts::net::GetState(mHandle) == ts::net::STATE_CONNECTED;
}

bool Command::IsIdle() const {
    return !IsConnected() || (mSent == mToSend && mReceived == mToReceive);
}

bool Command::Request(const char* const format, ...) {
    std::uint32_t length = 0;
    va_list args;
    va_start(args, format);
    const bool formatted = Format(format, args, &length);
    va_end(args);
    return formatted && Exchange(length);
}

bool Command::Post(const char* const format, ...) {
    std::uint32_t length = 0;
    va_list args;
    va_start(args, format);
    const bool formatted = Format(format, args, &length);
    va_end(args);
    if (!formatted) {
        return false;
    }
    mToSend = length;
    mSent = 0;
    mToReceive = kLengthChars;
    mReceived = 0;
    mLastProgress = ts::clock::GetSeconds();
    Update();
    return IsConnected();
}

void Command::Update() {
    if (IsIdle()) {
        return;
    }
    bool progressed = false;
    if (mSent < mToSend) {
        std::uint32_t count = 0;
        if (!ts::net::Send(mHandle, &count, Text() + mSent, mToSend - mSent)) {
            Fail("send failed");
            return;
        }
        TS_ASSERT(count <= mToSend - mSent);
        mSent += count;
        progressed = count > 0;
    }
    while (mSent == mToSend && mReceived < mToReceive) {
        std::uint32_t count = 0;
        if (!ts::net::Recv(mHandle, &count, Text() + mReceived, mToReceive - mReceived, false)) {
            Fail("connection lost");
            return;
        }
        if (count == 0) {
            break;
        }
        TS_ASSERT(count <= mToReceive - mReceived);
        mReceived += count;
        progressed = true;
        if (mReceived == kLengthChars && mToReceive == kLengthChars && !TakeReplyLength()) {
            return;
        }
    }
    const float now = ts::clock::GetSeconds();
    if (progressed) {
        mLastProgress = now;
    } else if (!IsIdle() && now - mLastProgress > kTimeoutSeconds) {
        // Nobody waits on a posted command: a server gone silent would otherwise hold the read in
        // progress, and every request queued behind it, for ever.
        Fail("no answer");
    }
}

const char* Command::GetReply(std::uint32_t* const outSize) {
    std::uint32_t length = 0;
    if (!IsIdle() || !IsConnected() || mReceived < kPayloadOffset || !ParseReplyLength(Text(), &length) ||
        length != mReceived || length >= mCapacity || Text()[1] != 'x' || Text()[7] != 'd') {
        return nullptr;
    }
    Text()[length] = '\0';
    if (outSize != nullptr) {
        *outSize = length - kPayloadOffset;
    }
    return Text() + kPayloadOffset;
}

bool Command::FileSize(const Address& address, const char* const path, std::uint32_t* const outSize) {
    std::uint32_t size = 0;
    if (outSize == nullptr || !AreQuotable(address, path) ||
        !Request("filesize \"%s\" \"%s\" \"%s\";", address.share, address.name, path) ||
        !ParseWholeNumber(GetReply(), &size)) {
        return false;
    }
    *outSize = size;
    return true;
}

bool Command::ReadFile(const Address& address, const char* const path, void* const buffer, const std::uint32_t size,
                       const std::uint32_t offset) {
    if (size == 0) {
        return true;
    }
    if (buffer == nullptr || !AreQuotable(address, path) || !FitsOffsets(size, offset)) {
        return false;
    }
    std::uint8_t* at = static_cast<std::uint8_t*>(buffer);
    std::uint32_t remaining = size;
    std::uint32_t position = offset;
    while (remaining > 0) {
        if (!Request("readfile \"%s\" \"%s\" \"%s\" 0x%x 0x%x;", address.share, address.name, path, remaining,
                     position)) {
            return false;
        }
        std::uint32_t payloadSize = 0;
        const char* const payload = GetReply(&payloadSize);
        if (payload == nullptr) {
            return false;
        }
        std::uint32_t count = 0;
        const char* data = nullptr;
        // A server that stops sending before the end would be asked again for ever.
        if (!ParseReadReply(payload, payloadSize, remaining, 2, &count, &data) || count == 0) {
            ts::libc::Printf("<Tarsel> nafs: Bad read reply for \"%s\" at 0x%x !\n", path, position);
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!DecodeHexByte(data[2 * i], data[2 * i + 1], &at[i])) {
                ts::libc::Printf("<Tarsel> nafs: Bad hexadecimal data for \"%s\" !\n", path);
                return false;
            }
        }
        at += count;
        position += count;
        remaining -= count;
    }
    return true;
}

bool Command::WriteFile(const Address& address, const char* const path, const void* const data,
                        const std::uint32_t size, const std::uint32_t offset) {
    if (size == 0) {
        return true;
    }
    if (data == nullptr || !AreQuotable(address, path) || !FitsOffsets(size, offset) || !IsConnected() || !IsIdle()) {
        return false;
    }
    // Long names take more than the usual spare room: measured with the widest offset.
    const int widest = std::snprintf(nullptr, 0, kWriteHead, address.share, address.name, path, 0xFFFFFFFFu);
    const std::uint32_t needed = static_cast<std::uint32_t>(widest) + kWriteTail + 1;
    const std::uint32_t spare = needed > kWriteSpare ? needed : kWriteSpare;
    if (widest < 0 || mCapacity <= spare + 1) {
        return false;
    }
    const std::uint32_t chunkMax = (mCapacity - spare) / 2;
    const std::uint8_t* from = static_cast<const std::uint8_t*>(data);
    std::uint32_t remaining = size;
    std::uint32_t position = offset;
    while (remaining > 0) {
        const std::uint32_t chunk = remaining < chunkMax ? remaining : chunkMax;
        char* const text = Text();
        const int head = std::snprintf(text, mCapacity, kWriteHead, address.share, address.name, path, position);
        char* hex = text + head;
        for (std::uint32_t i = 0; i < chunk; ++i, hex += 2) {
            EncodeHexByte(hex, from[i]);
        }
        hex[0] = '"';
        hex[1] = ';';
        if (!Exchange(static_cast<std::uint32_t>(head) + 2 * chunk + kWriteTail) || GetReply() == nullptr) {
            return false;
        }
        from += chunk;
        position += chunk;
        remaining -= chunk;
    }
    return true;
}

bool Command::Format(const char* const format, va_list args, std::uint32_t* const outLength) {
    if (!IsConnected() || !IsIdle()) {
        return false;
    }
    const int length = std::vsnprintf(Text(), mCapacity, format, args);
    if (length < 0 || static_cast<std::uint32_t>(length) >= mCapacity) {
        ts::libc::Printf("<Tarsel> nafs: Command too long for the capacity 0x%x !\n", mCapacity);
        return false;
    }
    *outLength = static_cast<std::uint32_t>(length);
    return true;
}

bool Command::Exchange(const std::uint32_t length) {
    mToSend = length;
    mSent = 0;
    mToReceive = 0;
    mReceived = 0;
    if (!ts::net::SendAll(mHandle, kTimeoutMs, Text(), length)) {
        Fail("send failed");
        return false;
    }
    mSent = length;
    mToReceive = kLengthChars;
    if (!ts::net::RecvAll(mHandle, kTimeoutMs, Text(), kLengthChars)) {
        Fail("no answer");
        return false;
    }
    mReceived = kLengthChars;
    if (!TakeReplyLength()) {
        return false;
    }
    if (!ts::net::RecvAll(mHandle, kTimeoutMs, Text() + kLengthChars, mToReceive - kLengthChars)) {
        Fail("reply cut short");
        return false;
    }
    mReceived = mToReceive;
    return true;
}

// The length field is complete: the reply must hold at least that field and fit the buffer with
// room for the zero that ends its payload.
bool Command::TakeReplyLength() {
    std::uint32_t length = 0;
    if (!ParseReplyLength(Text(), &length) || length < kLengthChars || length >= mCapacity) {
        Fail("bad reply length");
        return false;
    }
    mToReceive = length;
    return true;
}

void Command::Fail(const char* const reason) {
    ts::libc::Printf("<Tarsel> nafs: Command closed: %s !\n", reason);
    Close();
}

} // namespace ts::nafs
