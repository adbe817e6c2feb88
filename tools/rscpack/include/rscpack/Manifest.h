#pragma once
// The packer tool's manifest: one resource per line,
//     KIND ARCHIVE-NAME SOURCE-FILE [pack] [dep=ARCHIVE-NAME]...
// fields separated by blanks (a field in double quotes may hold blanks), SOURCE-FILE relative to
// the manifest's folder; empty lines and lines starting with '#' are skipped. LF or CRLF line ends.

#include "Archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rscpack {

// Reads the resource a kind makes from a source file.
using KindReader = bool (*)(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);

struct Kind {
    const char* name;
    KindReader read;
};

// The kinds a manifest may name.
const std::vector<Kind>& Kinds();

// False, with "file:line: reason", for a line that cannot be read or a resource that cannot be
// made.
bool ReadManifest(const std::string& path, std::vector<Resource>* out, std::string* error);

// The whole file; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* out);

} // namespace rscpack
