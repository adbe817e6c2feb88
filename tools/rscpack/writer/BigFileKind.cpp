#include "rscpack/BigFileKind.h"

#include "rscpack/Manifest.h"
#include "rscpack/RawResource.h"
#include "rscpack/SourceText.h"

#include "io/BigFile.h"
#include "utils/ErrorCode.h"

#include <filesystem>
#include <unistd.h>

namespace rscpack {

namespace {

struct BigFileSource {
    std::string startPath;
    std::string folder;
    std::vector<StringBase<char>> filters;
};

bool ParseBigFileSource(const std::vector<SourceLine>& lines, BigFileSource* out, std::string* error) {
    for (const SourceLine& line : lines) {
        const std::string& keyword = line.fields[0];
        if (line.fields.size() != 2) {
            *error = LineError(line, "expected " + keyword + " and one value");
            return false;
        }
        const std::string& value = line.fields[1];
        if (keyword == "start") {
            out->startPath = value;
        } else if (keyword == "folder") {
            out->folder = value;
        } else if (keyword == "exclude" && value.size() > 1 && value[0] == '*') {
            out->filters.push_back(value.c_str());
        } else {
            *error = LineError(line, "cannot read " + keyword + " " + value);
            return false;
        }
    }
    if (out->startPath.empty() || out->folder.empty()) {
        *error = "a big file needs a start and a folder";
        return false;
    }
    return true;
}

// The kit writes the archive into a file; it is read back from a temporary one.
bool PackFolder(const BigFileSource& source, const std::string& folder, std::vector<std::uint8_t>* out,
                std::string* error) {
    static int sCount = 0;
    const std::string packed = (std::filesystem::temp_directory_path() /
                                ("rscpack-" + std::to_string(getpid()) + "-" + std::to_string(++sCount) + ".big"))
                                   .string();
    int err = ERROR_OK;
    {
        BigFile bigFile;
        err = bigFile.create(packed.c_str(), folder.c_str(), source.startPath.c_str(), source.filters);
    }
    const bool read = err == ERROR_OK && ReadFileBytes(packed, out);
    std::error_code ignored;
    std::filesystem::remove(packed, ignored);
    if (!read) {
        *error = "cannot pack the folder " + folder + " (" + ErrorCodeToText(err) + ")";
    }
    return read;
}

} // namespace

bool ReadBigFile(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error) {
    std::vector<SourceLine> lines;
    if (!ReadSourceFile(sourcePath, &lines)) {
        *error = "cannot read " + sourcePath;
        return false;
    }
    BigFileSource source;
    std::string reason;
    if (!ParseBigFileSource(lines, &source, &reason)) {
        *error = sourcePath + ": " + reason;
        return false;
    }
    const std::string folder = (std::filesystem::path(sourcePath).parent_path() / source.folder).string();
    std::vector<std::uint8_t> bytes;
    return PackFolder(source, folder, &bytes, error) && MakeRawResource(name, std::move(bytes), out, error);
}

} // namespace rscpack
