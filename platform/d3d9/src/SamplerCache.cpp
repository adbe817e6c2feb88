/*
 * Looks up a sampler by its four parameters with a linear search and creates one on a miss.
 * Entries are not evicted, so a returned name stays good until Destroy, which deletes every
 * sampler and leaves the cache ready to fill again.
 */
#include "SamplerCache.h"

#include "GlStateCache.h"

namespace d3d9 {

GLuint SamplerCache::Find(const Parameters& parameters) {
    for (const Entry& entry : mEntries) {
        if (entry.parameters == parameters) {
            return entry.sampler;
        }
    }
    GLuint sampler = 0;
    gl.GenSamplers(1, &sampler);
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, parameters.wrapS);
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, parameters.wrapT);
    gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, parameters.magFilter);
    gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, parameters.minFilter);
    CountGlStateChange();
    mEntries.push_back({parameters, sampler});
    return sampler;
}

void SamplerCache::Destroy() {
    for (const Entry& entry : mEntries) {
        gl.DeleteSamplers(1, &entry.sampler);
    }
    mEntries.clear();
}

} // namespace d3d9
