/*
 * Reads line-based text sources and gives the writers their shared parsing helpers.
 * ReadTextResource drives the work: it loads the file, splits it into numbered records and passes
 * these to the maker for the format, then adds the path to any error. The makers use the Parse
 * functions on single fields and LineError to say where a problem lies.
 */
#include "rscpack/SourceText.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace rscpack {

// Blank lines and comments are dropped but still counted, so the numbers match the file. Every
// record returned has at least one field, and callers read fields[0] without checking. Fields are
// split at white space with no quoting, so a name cannot contain a space.
std::vector<SourceLine> SplitSourceText(const std::string& text) {
    std::vector<SourceLine> lines;
    std::istringstream stream(text);
    int number = 0;
    for (std::string line; std::getline(stream, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream fields(line);
        SourceLine record = {number, {}};
        for (std::string field; fields >> field;) {
            record.fields.push_back(field);
        }
        // A # opens a comment only at the start of the first field; later in a line it is ordinary
        // text.
        if (!record.fields.empty() && record.fields[0][0] != '#') {
            lines.push_back(std::move(record));
        }
    }
    return lines;
}

bool ReadSourceFile(const std::string& path, std::vector<SourceLine>* out) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) {
        return false;
    }
    *out = SplitSourceText(text);
    return true;
}

std::string LineError(const SourceLine& line, const std::string& reason) {
    return "line " + std::to_string(line.number) + ": " + reason;
}

// The whole field must be a number: "1.5x" stops early and fails. "inf" and "nan" do parse, so the
// finite test turns them away. *out may have been written even when the result is false.
bool ParseFloat(const std::string& field, float* out) {
    const char* const end = field.data() + field.size();
    const auto [stop, status] = std::from_chars(field.data(), end, *out);
    return status == std::errc() && stop == end && std::isfinite(*out);
}

// A minus sign or a value above 4294967295 fails.
bool ParseUInt32(const std::string& field, std::uint32_t* out) {
    const char* const end = field.data() + field.size();
    const auto [stop, status] = std::from_chars(field.data(), end, *out);
    return status == std::errc() && stop == end;
}

bool ParseFloats(const SourceLine& line, const std::size_t first, const std::size_t count, float* out,
                 std::string* error) {
    // The count must match exactly, so surplus fields are an error too. With first 3 and count 7
    // the line needs 10 fields, and the message says 9 because it leaves out the keyword.
    if (line.fields.size() != first + count) {
        *error = LineError(line, line.fields[0] + " takes " + std::to_string(first + count - 1) + " fields");
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!ParseFloat(line.fields[first + i], out + i)) {
            *error = LineError(line, "not a number: " + line.fields[first + i]);
            return false;
        }
    }
    return true;
}

bool ReadTextResource(const std::string& name, const std::string& sourcePath, const RscClassUID classUID,
                      const ImageMaker make, Resource* out, std::string* error) {
    std::vector<SourceLine> lines;
    if (!ReadSourceFile(sourcePath, &lines)) {
        *error = "cannot read " + sourcePath;
        return false;
    }
    std::string reason;
    // The maker writes straight into out->image; the name and class are set only after it
    // succeeds.
    if (!make(lines, &out->image, &reason)) {
        *error = sourcePath + ": " + reason;
        return false;
    }
    out->name = ArchiveName(name);
    out->classUID = classUID;
    return true;
}

} // namespace rscpack
