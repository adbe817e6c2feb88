/*
 * Reads a manifest, a text file with one resource per line, into a list of resources. Each line is
 * split into fields, its kind is looked up in the table from Kinds, and that kind's reader loads
 * the source file; the options after the third field are then applied to the result. The first bad
 * line stops the reading, and its error carries the manifest path and line number.
 */
#include "rscpack/Manifest.h"

#include "rscpack/AnimWriter.h"
#include "rscpack/BigFileKind.h"
#include "rscpack/BitmapSource.h"
#include "rscpack/MeshSource.h"
#include "rscpack/ModelWriters.h"
#include "rscpack/MorphAnimWriter.h"
#include "rscpack/MorphTargetWriter.h"
#include "rscpack/RawResource.h"
#include "rscpack/SkelAnimWriter.h"
#include "rscpack/SkeletonWriter.h"
#include "rscpack/SoundResource.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace rscpack {

namespace {

constexpr const char* kDependencyPrefix = "dep=";

bool ReadRaw(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(sourcePath, &bytes)) {
        *error = "cannot read " + sourcePath;
        return false;
    }
    return MakeRawResource(name, std::move(bytes), out, error);
}

// The pointer refers into the static table of Kinds, so it stays valid after the call; an unknown
// name gives null.
const Kind* FindKind(const std::string& name) {
    for (const Kind& kind : Kinds()) {
        if (name == kind.name) {
            return &kind;
        }
    }
    return nullptr;
}

// Blank-separated fields; a field in double quotes may hold blanks.
bool SplitFields(const std::string& line, std::vector<std::string>* out, std::string* error) {
    std::size_t at = line.find_first_not_of(" \t");
    while (at != std::string::npos) {
        // A quote counts only at the start of a field; inside an unquoted one it is an ordinary
        // character. The line raw \"a b\" c.bin gives the three fields raw, a b and c.bin, and an
        // empty pair of quotes gives an empty field.
        if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string::npos) {
                *error = "unterminated quote";
                return false;
            }
            out->push_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
            // Without this check, text directly after the closing quote would silently become a
            // field of its own.
            if (at < line.size() && line[at] != ' ' && line[at] != '\t') {
                *error = "expected a blank after a quoted field";
                return false;
            }
        } else {
            const std::size_t end = line.find_first_of(" \t", at);
            out->push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end;
        }
        at = at == std::string::npos ? at : line.find_first_not_of(" \t", at);
    }
    return true;
}

// One resource line; the options follow the three fields.
bool ReadLine(const std::string& line, const std::filesystem::path& folder, Resource* out, std::string* error) {
    std::vector<std::string> fields;
    if (!SplitFields(line, &fields, error)) {
        return false;
    }
    if (fields.size() < 3) {
        *error = "expected KIND ARCHIVE-NAME SOURCE-FILE";
        return false;
    }
    const std::string& name = fields[1];
    const Kind* const kind = FindKind(fields[0]);
    if (kind == nullptr) {
        *error = "unknown kind " + fields[0];
        return false;
    }
    // Source paths are relative to the manifest's folder, though an absolute path replaces it. The
    // reader runs before the options, so dep= entries are added after the dependencies the reader
    // found itself, such as the bitmaps of a mesh.
    if (!kind->read(name, (folder / fields[2]).string(), out, error)) {
        return false;
    }
    for (std::size_t i = 3; i < fields.size(); ++i) {
        const std::string& option = fields[i];
        if (option == "pack") {
            // rfind from position 0 is a starts-with test. A bare dep= without a name fails the
            // size test and is reported as an unknown option.
            out->pack = true;
        } else if (option.rfind(kDependencyPrefix, 0) == 0 && option.size() > std::string(kDependencyPrefix).size()) {
            out->dependencies.push_back(option.substr(std::string(kDependencyPrefix).size()));
        } else {
            *error = "unknown option " + option;
            return false;
        }
    }
    return true;
}

} // namespace

const std::vector<Kind>& Kinds() {
    // Built on the first call and shared afterwards. The names are the first field of a manifest
    // line, so renaming one breaks the manifests that use it.
    static const std::vector<Kind> kinds = {
        {"raw", &ReadRaw},
        {"anim", &ReadAnim},
        {"skelanim", &ReadSkelAnim},
        {"skeleton", &ReadSkeleton},
        {"morphtarget", &ReadMorphTarget},
        {"morphanim", &ReadMorphAnim},
        {"mesh", &ReadMesh},
        {"bitmap", &ReadBitmap},
        {"sound", &ReadLoadedSound},
        {"sound_loop", &ReadLoopedSound},
        {"stream", &ReadStreamedSound},
        {"bigfile", &ReadBigFile},
        {"bodymdl", &ReadBodyMdl},
        {"geommdl", &ReadGeometryMdl},
        {"scenemdl", &ReadSceneMdl},
        {"cameramdl", &ReadCameraMdl},
        {"lightmdl", &ReadLightMdl},
        {"fontmdl", &ReadFontMdl},
    };
    return kinds;
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* out) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    // Reaching the end of the file is not an error here; only a failed read sets bad, and out may
    // then hold part of the file.
    return !stream.bad();
}

bool ReadManifest(const std::string& path, std::vector<Resource>* out, std::string* error) {
    std::ifstream stream(path);
    if (!stream) {
        *error = "cannot read " + path;
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Collected locally, so the caller's list stays unchanged when a line fails.
    std::vector<Resource> resources;
    int number = 0;
    for (std::string line; std::getline(stream, line);) {
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the file.
        ++number;
        // getline leaves the carriage return of a CRLF line end, which would otherwise become part
        // of the last field.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t first = line.find_first_not_of(" \t");
        // A # starts a comment only as the first character after the blanks; later in the line it
        // belongs to a field.
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        Resource resource;
        std::string reason;
        if (!ReadLine(line, folder, &resource, &reason)) {
            *error = path + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        resources.push_back(std::move(resource));
    }
    *out = std::move(resources);
    return true;
}

} // namespace rscpack
