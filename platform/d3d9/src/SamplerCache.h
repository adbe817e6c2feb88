#pragma once
// GL sampler objects, one per set of addressing and filtering a stage uses, made at first use and
// kept with the device, so that a stage set back and forth between states binds a sampler instead
// of setting its parameters again.

#include "GlFunctions.h"

#include <vector>

namespace d3d9 {

class SamplerCache {
public:
    struct Parameters {
        GLint wrapS, wrapT, magFilter, minFilter;
        bool operator==(const Parameters&) const = default;
    };

    SamplerCache() = default;
    SamplerCache(const SamplerCache&) = delete;
    SamplerCache& operator=(const SamplerCache&) = delete;

    GLuint Find(const Parameters& parameters);
    void Destroy();

private:
    struct Entry {
        Parameters parameters;
        GLuint sampler;
    };
    std::vector<Entry> mEntries;
};

} // namespace d3d9
