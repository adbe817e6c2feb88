#pragma once
// The models a match shows, read from their text sources: the archive's manifests say where each
// resource's source is; a scene model places geometry models and a light, a body model hangs
// geometry models on the bones of a skeleton.

#include "FloorMath.h"

#include "rscpack/SkeletonWriter.h"

#include <string>
#include <unordered_map>
#include <vector>

class MatchSources {
public:
    // False, with the reason on stderr, when a manifest cannot be read.
    bool Read(const std::vector<std::string>& manifests);

    // The source file of the named resource of that kind; empty, with the reason on stderr, when
    // no manifest names it.
    std::string Find(const char* kind, const std::string& name) const;

private:
    struct Entry {
        std::string kind;
        std::string path;
    };
    std::unordered_map<std::string, Entry> mEntries; // by lower-case archive name
};

// A mesh's source where it is drawn: in the world (arena), or on a bone (body, -1: the body's root).
struct MatchPart {
    std::string meshPath;
    Mat4 place;
    int bone = -1;
};

struct MatchArena {
    std::vector<MatchPart> parts;
    bool hasSun = false;
    Mat4 sun; // the light's world matrix
    float sunColour[3] = {0, 0, 0};
};

struct MatchBody {
    std::vector<rscpack::SkeletonBone> bones;
    std::vector<MatchPart> parts;
};

// False, with the reason on stderr, when a model or a source it names cannot be read.
bool ReadArena(const MatchSources& sources, const std::string& name, MatchArena* out);
bool ReadBody(const MatchSources& sources, const std::string& name, MatchBody* out);
