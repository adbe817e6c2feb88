#pragma once
// One connection to a network file server, carrying one command at a time: synchronously (every
// phase gives up after 3 s without progress) or posted and pumped by Update (which also gives up
// after 3 s without progress). Any socket failure, time-out or malformed reply length closes it.
// Its buffer holds the server's announced capacity (at least 1024 bytes); no command or reply
// longer than that is sent or taken.

#include "core/TsCore_STL_I.h"

#include <cstdarg>
#include <cstdint>

namespace ts::nafs {

struct Address;

class Command {
public:
    Command();
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Connects and asks the server's capacity, which must be above 0 and at most kMaxAnnouncedCapacity.
    bool Open(const Address& address);
    void Close();
    bool IsConnected() const;
    // True when not connected, or with nothing left to send or receive.
    bool IsIdle() const;
    std::uint32_t GetCapacity() const { return mCapacity; }

    // Connected and idle only; the formatted command must fit the capacity.
    bool Request(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Post(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Update();
    // The payload of the reply just received when the server accepted the command, else null. It
    // ends with a zero; outSize (may be null) gets its length.
    const char* GetReply(std::uint32_t* outSize = nullptr);

    bool FileSize(const Address& address, const char* path, std::uint32_t* outSize);
    // Text reads; fails unless every byte asked for arrives.
    bool ReadFile(const Address& address, const char* path, void* buffer, std::uint32_t size, std::uint32_t offset);
    // In chunks that fit the capacity, keeping at least 128 bytes for the command's own text.
    bool WriteFile(const Address& address, const char* path, const void* data, std::uint32_t size,
                   std::uint32_t offset);

private:
    // Into the buffer, when connected and idle.
    bool Format(const char* format, va_list args, std::uint32_t* outLength);
    bool Exchange(std::uint32_t length);
    bool TakeReplyLength();
    void Fail(const char* reason);
    char* Text() { return reinterpret_cast<char*>(mBuffer.begin()); }

    ts::sysvector<std::uint8_t> mBuffer;
    int mHandle;
    std::uint32_t mCapacity;
    std::uint32_t mToSend;
    std::uint32_t mSent;
    std::uint32_t mToReceive;
    std::uint32_t mReceived;
    // Engine-clock seconds of the last progress of a posted command.
    float mLastProgress;
};

} // namespace ts::nafs
