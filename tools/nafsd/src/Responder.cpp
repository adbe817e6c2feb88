#include "Responder.h"

#include "ShareTable.h"
#include "wire/TskNafs_Wire.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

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

// The size of a plain file, or false.
bool RegularFileSize(const fs::path& path, std::uint64_t& out) {
    std::error_code failure;
    if (!fs::is_regular_file(path, failure)) {
        return false;
    }
    out = fs::file_size(path, failure);
    return !failure;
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
    std::uint64_t size = 0;
    std::error_code failure;
    switch (request.verb) {
    case Verb::FILE_SIZE:
        if (!RegularFileSize(file, size) || size > 0xFFFFFFFFu) {
            reason = "no such file, or one of 4 GB or more";
            return Fail(reason);
        }
        return Done(Hex(size));
    case Verb::READ_FILE:
        return Read(request, file, reason);
    case Verb::WRITE_FILE:
        return Write(request, file, reason);
    case Verb::REMOVE_FILE:
        return Remove(request, file, reason);
    case Verb::CREATE_FILE:
        // Only a regular file or nothing: opening a FIFO to write would wait for a reader.
        if (fs::exists(file, failure) && !fs::is_regular_file(file, failure)) {
            reason = "not a regular file";
            return Fail(reason);
        }
        if (!std::ofstream(file, std::ios::binary | std::ios::trunc)) {
            reason = "cannot create the file";
            return Fail(reason);
        }
        return Done("");
    case Verb::CAPACITY:
        break;
    }
    return Fail("unknown command");
}

std::string Responder::Read(const Request& request, const fs::path& file, std::string& reason) const {
    std::uint64_t size = 0;
    if (!RegularFileSize(file, size)) {
        reason = "no such file";
        return Fail(reason);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        reason = "no such file";
        return Fail(reason);
    }
    const std::size_t charsPerByte = request.binary ? 1 : 2;
    const std::uint64_t fits = (mCapacity - 1 - kPayloadOffset - kCountLength) / charsPerByte;
    const std::uint64_t held = request.offset < size ? size - request.offset : 0;
    const std::uint64_t count = std::min({static_cast<std::uint64_t>(request.size), held, fits});
    std::string bytes(count, '\0');
    if (count > 0 && !in.seekg(static_cast<std::streamoff>(request.offset)).read(bytes.data(), count)) {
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
    std::uint64_t size = 0;
    if (!RegularFileSize(file, size) || request.offset > size) {
        reason = "no such file, or an offset past its end";
        return Fail(reason);
    }
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out || !out.seekp(static_cast<std::streamoff>(request.offset)) ||
        !out.write(request.data.data(), static_cast<std::streamsize>(request.data.size())) || !out.flush()) {
        reason = "write failed";
        return Fail(reason);
    }
    return Done("");
}

} // namespace nafsd
