#pragma once
// The manifest kind "bigfile": a folder tree packed in the kit's big-file layout (io/BigFile.h),
// stored as a raw resource of the archive name's extension. Its text source names
//     start START-PATH     the archive's root name, the path the program looks the files up under
//     folder FOLDER        the folder to pack, relative to the source file
//     exclude *.EXT        optional, repeatable: files with that extension (letter case kept) stay out
// Subfolders and files are taken in name order.

#include "Archive.h"

#include <string>

namespace rscpack {

bool ReadBigFile(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);

} // namespace rscpack
