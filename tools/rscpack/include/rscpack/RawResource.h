#pragma once
// Raw resources: the file's bytes unchanged, of the class named by the archive name's extension.

#include "Archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rscpack {

// ts::UIDFromName of the extension (after the last '.' of the last path component); 0 when the
// name has none.
RscClassUID RawClassOf(const std::string& name);

// False, with the reason, for a name without an extension.
bool MakeRawResource(const std::string& name, std::vector<std::uint8_t> bytes, Resource* out, std::string* error);

} // namespace rscpack
