#include "Responder.h"

#include "RegularFile.h"
#include "ShareTable.h"
#include "wire/TskNafs_Wire.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace nafsd {

namespace {

using ts::nafs::kPayloadOffset; // a payload follows "0x%04x done"
// The widest count of a read reply, "0xffffffff", and its quote.
constexpr std::size_t kCountLength = 11;

std::string Hex(const std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

Responder::Responder(const ShareTable& shares, const std::uint32_t capacity) : mShares(shares), mCapacity(capacity) {}

std::string Responder::Done(const std::string_view payload) const {
    char header[kPayloadOffset + 1];
    std::snprintf(header, sizeof(header), "0x%04zx done", kPayloadOffset + payload.size());
    return std::string(header) + std::string(payload);
}

std::string Responder::Fail(const std::string_view reason) const {
    const std::size_t room = mCapacity - 1 - kPayloadOffset - 1;
    const std::string_view kept = reason.substr(0, room);
    char header[kPayloadOffset + 1];
    std::snprintf(header, sizeof(header), "0x%04zx fail", kPayloadOffset + 1 + kept.size());
    return std::string(header) + " " + std::string(kept);
}

std::string Responder::Answer(const Request& request, std::string& reason) const {
    if (request.verb == Verb::CAPACITY) {
        return Done(Hex(mCapacity));
    }
    fs::path file;
    if (!mShares.Resolve(request.share, request.path, file, reason)) {
        return Fail(reason);
    }
    switch (request.verb) {
    case Verb::FILE_SIZE: {
        const RegularFile sized(file, RegularFile::Access::READ);
        if (!sized.IsOpen() || sized.Size() > 0xFFFFFFFFu) {
            reason = "no such file, or one of 4 GB or more";
            return Fail(reason);
        }
        return Done(Hex(sized.Size()));
    }
    case Verb::READ_FILE:
        return Read(request, file, reason);
    case Verb::WRITE_FILE:
        return Write(request, file, reason);
    case Verb::REMOVE_FILE:
        return Remove(request, file, reason);
    case Verb::CREATE_FILE:
        if (!RegularFile(file, RegularFile::Access::CREATE).IsOpen()) {
            reason = "cannot create the file, or not a regular file";
            return Fail(reason);
        }
        return Done("");
    case Verb::CAPACITY:
        break;
    }
    return Fail("unknown command");
}

std::string Responder::Read(const Request& request, const fs::path& file, std::string& reason) const {
    const RegularFile in(file, RegularFile::Access::READ);
    if (!in.IsOpen()) {
        reason = "no such file";
        return Fail(reason);
    }
    const std::uint64_t size = in.Size();
    const std::size_t charsPerByte = request.binary ? 1 : 2;
    const std::uint64_t fits = (mCapacity - 1 - kPayloadOffset - kCountLength) / charsPerByte;
    const std::uint64_t held = request.offset < size ? size - request.offset : 0;
    const std::uint64_t count = std::min({static_cast<std::uint64_t>(request.size), held, fits});
    std::string bytes(count, '\0');
    if (!in.ReadAt(request.offset, bytes.data(), count)) {
        reason = "read failed";
        return Fail(reason);
    }
    std::string payload = Hex(count) + '"';
    if (request.binary) {
        payload += bytes;
    } else {
        const std::size_t start = payload.size();
        payload.resize(start + 2 * bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            ts::nafs::EncodeHexByte(&payload[start + 2 * i], static_cast<std::uint8_t>(bytes[i]));
        }
    }
    return Done(payload);
}

// The entry the path names goes, a link and not what it leads to.
std::string Responder::Remove(const Request& request, const fs::path& file, std::string& reason) const {
    fs::path entry;
    std::error_code failure;
    if (!mShares.ResolveEntry(request.share, request.path, entry, reason)) {
        return Fail(reason);
    }
    const fs::file_status status = fs::symlink_status(entry, failure);
    const bool removable =
        fs::is_symlink(status) || (fs::is_regular_file(status) && fs::is_regular_file(file, failure));
    if (!removable || !fs::remove(entry, failure)) {
        reason = "no such file";
        return Fail(reason);
    }
    return Done("");
}

// Into an existing file, from its start up to its end: a write never leaves a hole.
std::string Responder::Write(const Request& request, const fs::path& file, std::string& reason) const {
    const RegularFile out(file, RegularFile::Access::WRITE);
    if (!out.IsOpen() || request.offset > out.Size()) {
        reason = "no such file, or an offset past its end";
        return Fail(reason);
    }
    if (!out.WriteAt(request.offset, request.data.data(), request.data.size())) {
        reason = "write failed";
        return Fail(reason);
    }
    return Done("");
}

} // namespace nafsd
