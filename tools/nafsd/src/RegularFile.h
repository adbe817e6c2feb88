#pragma once
// A file of a share, opened without blocking and kept only when what was opened is a regular
// file: a FIFO or a device put in a file's place after a look at the path would block the open
// itself, or the reads after it, and hold up every session.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace nafsd {

class RegularFile {
public:
    enum class Access {
        READ,
        WRITE,
        // Makes the file when there is none, and empties it.
        CREATE,
    };

    RegularFile(const std::filesystem::path& path, Access access);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // False when the path could not be opened or is not a regular file.
    bool IsOpen() const { return mDescriptor >= 0; }
    std::uint64_t Size() const { return mSize; }
    // All count bytes at offset, or false.
    bool ReadAt(std::uint64_t offset, char* bytes, std::size_t count) const;
    bool WriteAt(std::uint64_t offset, const char* bytes, std::size_t count) const;

private:
    int mDescriptor = -1;
    std::uint64_t mSize = 0;
};

} // namespace nafsd
