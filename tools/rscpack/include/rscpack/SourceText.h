#pragma once
// The text sources of the packer's resource kinds: one record a line, fields separated by blanks,
// numbers in the C locale; empty lines and lines starting with '#' are skipped. LF or CRLF line
// ends.

#include "Archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rscpack {

struct SourceLine {
    int number;
    std::vector<std::string> fields; // never empty
};

std::vector<SourceLine> SplitSourceText(const std::string& text);

// False when the file cannot be read.
bool ReadSourceFile(const std::string& path, std::vector<SourceLine>* out);

// "line N: " followed by the reason.
std::string LineError(const SourceLine& line, const std::string& reason);

// The whole field as a finite float or an unsigned integer; false otherwise.
bool ParseFloat(const std::string& field, float* out);
bool ParseUInt32(const std::string& field, std::uint32_t* out);

// The count floats of the fields from first on; false, with the reason, when the line has another
// number of fields than first + count or one of them is not a number.
bool ParseFloats(const SourceLine& line, std::size_t first, std::size_t count, float* out, std::string* error);

// Makes an image from the lines of a text source.
using ImageMaker = bool (*)(const std::vector<SourceLine>& lines, std::vector<std::uint8_t>* image, std::string* error);

// The resource of the class whose image the maker makes from the source file; false, with
// "SOURCE-FILE: reason", when the file cannot be read or the image made.
bool ReadTextResource(const std::string& name, const std::string& sourcePath, RscClassUID classUID, ImageMaker make,
                      Resource* out, std::string* error);

} // namespace rscpack
