#include "MatchSources.h"

#include "rscpack/ModelTransform.h"
#include "rscpack/SourceFields.h"
#include "rscpack/SourceText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](const unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool Fail(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "gl floor: %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

bool ReadLines(const std::string& path, std::vector<rscpack::SourceLine>* const out) {
    return !path.empty() && (rscpack::ReadSourceFile(path, out) || Fail(path, "cannot be read"));
}

// The options after a model's leading fields: the named ones (model, bone, anim) and the local
// matrix from at, rot and scale, or matrix.
struct Options {
    std::unordered_map<std::string, std::string> names;
    Mat4 local;
};

bool ReadOptions(const rscpack::SourceLine& line, const std::size_t at, Options* const out, std::string* const error) {
    rscpack::Fields fields(line);
    std::string skipped;
    for (std::size_t i = 0; i < at; ++i) {
        fields.Word(&skipped);
    }
    rscpack::ModelTransform transform;
    bool matrix = false;
    for (std::string option; fields.Word(&option);) {
        bool known = false;
        std::string value;
        if (!rscpack::ReadTransformOption(option, fields, &transform, &known, error)) {
            *error = rscpack::LineError(line, *error);
            return false;
        }
        if (known) {
            continue;
        }
        if (option == "matrix") {
            if (!fields.Floats(out->local.m, 16)) {
                *error = rscpack::LineError(line, "matrix needs 16 numbers");
                return false;
            }
            matrix = true;
        } else if (fields.Word(&value)) {
            out->names[option] = value;
        } else {
            *error = rscpack::LineError(line, "missing a name after " + option);
            return false;
        }
    }
    if (!matrix) {
        const float* const l = transform.location;
        const float* const r = transform.rotation;
        const float* const s = transform.scale;
        out->local = Translation(l[0], l[1], l[2]) * Rotation(r[0], r[1], r[2], r[3]) * Scaling(s[0], s[1], s[2]);
    }
    return true;
}

// The mesh source a geometry model names.
std::string MeshOfGeometry(const MatchSources& sources, const std::string& name) {
    const std::string path = sources.Find("geommdl", name);
    std::vector<rscpack::SourceLine> lines;
    if (!ReadLines(path, &lines)) {
        return {};
    }
    for (const rscpack::SourceLine& line : lines) {
        if (line.fields[0] == "mesh" && line.fields.size() == 2) {
            return sources.Find("mesh", line.fields[1]);
        }
    }
    Fail(path, "names no mesh");
    return {};
}

bool ReadLight(const std::string& path, MatchArena* const out) {
    std::vector<rscpack::SourceLine> lines;
    if (!ReadLines(path, &lines)) {
        return false;
    }
    float colour[3] = {1, 1, 1};
    float intensity = 1.0f;
    std::string error;
    for (const rscpack::SourceLine& line : lines) {
        if ((line.fields[0] == "color" && !rscpack::ParseFloats(line, 1, 3, colour, &error)) ||
            (line.fields[0] == "intensity" && !rscpack::ParseFloats(line, 1, 1, &intensity, &error))) {
            return Fail(path, error);
        }
    }
    for (int i = 0; i < 3; ++i) {
        out->sunColour[i] = colour[i] * intensity;
    }
    return true;
}

} // namespace

bool MatchSources::Read(const std::vector<std::string>& manifests) {
    for (const std::string& manifest : manifests) {
        std::vector<rscpack::SourceLine> lines;
        if (!ReadLines(manifest, &lines)) {
            return false;
        }
        const std::filesystem::path folder = std::filesystem::path(manifest).parent_path();
        for (const rscpack::SourceLine& line : lines) {
            if (line.fields.size() >= 3) {
                mEntries[Lower(line.fields[1])] = {line.fields[0], (folder / line.fields[2]).string()};
            }
        }
    }
    return true;
}

std::string MatchSources::Find(const char* const kind, const std::string& name) const {
    const auto entry = mEntries.find(Lower(name));
    if (entry == mEntries.end() || entry->second.kind != kind) {
        Fail(name, std::string("no ") + kind + " of that name in the manifests");
        return {};
    }
    return entry->second.path;
}

bool ReadArena(const MatchSources& sources, const std::string& name, MatchArena* const out) {
    const std::string path = sources.Find("scenemdl", name);
    std::vector<rscpack::SourceLine> lines;
    if (!ReadLines(path, &lines)) {
        return false;
    }
    std::unordered_map<std::string, Mat4> worlds;
    for (const rscpack::SourceLine& line : lines) {
        if (line.fields[0] != "node") {
            continue;
        }
        Options options;
        std::string error;
        if (line.fields.size() < 3 || !ReadOptions(line, 3, &options, &error)) {
            return Fail(path, error.empty() ? rscpack::LineError(line, "expected node NAME PARENT") : error);
        }
        const auto parent = worlds.find(line.fields[2]);
        if (line.fields[2] != "-" && parent == worlds.end()) {
            return Fail(path, rscpack::LineError(line, "the parent is not an earlier node"));
        }
        const Mat4 world = parent != worlds.end() ? parent->second * options.local : options.local;
        worlds[line.fields[1]] = world;
        const auto model = options.names.find("model");
        if (model == options.names.end()) {
            continue;
        }
        const std::string lower = Lower(model->second);
        if (lower.ends_with(".lgt") && !out->hasSun) {
            out->hasSun = true;
            out->sun = world;
            if (!ReadLight(sources.Find("lightmdl", model->second), out)) {
                return false;
            }
        } else if (!lower.ends_with(".lgt") && !lower.ends_with(".cam")) {
            MatchPart part{MeshOfGeometry(sources, model->second), world};
            if (part.meshPath.empty()) {
                return false;
            }
            out->parts.push_back(part);
        }
    }
    return true;
}

bool ReadBody(const MatchSources& sources, const std::string& name, MatchBody* const out) {
    const std::string path = sources.Find("bodymdl", name);
    std::vector<rscpack::SourceLine> lines;
    if (!ReadLines(path, &lines)) {
        return false;
    }
    for (const rscpack::SourceLine& line : lines) {
        std::string error;
        if (line.fields[0] == "skeleton" && line.fields.size() == 2) {
            const std::string skeleton = sources.Find("skeleton", line.fields[1]);
            std::vector<rscpack::SourceLine> bones;
            if (!ReadLines(skeleton, &bones)) {
                return false;
            }
            if (!rscpack::ParseSkeleton(bones, &out->bones, &error)) {
                return Fail(skeleton, error);
            }
        } else if (line.fields[0] == "geom" && line.fields.size() >= 2) {
            Options options;
            if (!ReadOptions(line, 2, &options, &error)) {
                return Fail(path, error);
            }
            MatchPart part{MeshOfGeometry(sources, line.fields[1]), options.local};
            if (part.meshPath.empty()) {
                return false;
            }
            const auto bone = options.names.find("bone");
            if (bone != options.names.end()) {
                const auto found = std::find_if(out->bones.begin(), out->bones.end(),
                                                [&](const rscpack::SkeletonBone& b) { return b.name == bone->second; });
                if (found == out->bones.end()) {
                    return Fail(path, rscpack::LineError(line, "no bone " + bone->second + " in the skeleton"));
                }
                part.bone = int(found - out->bones.begin());
            }
            out->parts.push_back(part);
        }
    }
    return true;
}
