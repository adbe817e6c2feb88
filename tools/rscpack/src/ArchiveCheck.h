#pragma once
// Checks of the archive as a whole, beyond each entry loading on its own.

#include <string>

class TsUID;

namespace rscpack {

// Every name-table UID is the CRC of its name and names an entry of the same class, exactly one
// name marks the root, every dependency names an entry present and no two images overlap. Each
// fault is written to stderr; false when there was any.
bool CheckWholeArchive(const std::string& basePath, const TsUID& nameTable);

} // namespace rscpack
