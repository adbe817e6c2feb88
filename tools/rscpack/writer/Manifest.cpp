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
#include <sstream>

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

const Kind* FindKind(const std::string& name) {
    for (const Kind& kind : Kinds()) {
        if (name == kind.name) {
            return &kind;
        }
    }
    return nullptr;
}

// One resource line; the options follow the three fields.
bool ReadLine(const std::string& line, const std::filesystem::path& folder, Resource* out, std::string* error) {
    std::istringstream fields(line);
    std::string kindName;
    std::string name;
    std::string source;
    if (!(fields >> kindName >> name >> source)) {
        *error = "expected KIND ARCHIVE-NAME SOURCE-FILE";
        return false;
    }
    const Kind* const kind = FindKind(kindName);
    if (kind == nullptr) {
        *error = "unknown kind " + kindName;
        return false;
    }
    if (!kind->read(name, (folder / source).string(), out, error)) {
        return false;
    }
    for (std::string option; fields >> option;) {
        if (option == "pack") {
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
    return !stream.bad();
}

bool ReadManifest(const std::string& path, std::vector<Resource>* out, std::string* error) {
    std::ifstream stream(path);
    if (!stream) {
        *error = "cannot read " + path;
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::vector<Resource> resources;
    int number = 0;
    for (std::string line; std::getline(stream, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t first = line.find_first_not_of(" \t");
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
