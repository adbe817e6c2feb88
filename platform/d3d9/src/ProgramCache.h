#pragma once
// GL programs for the pairs of vertex and pixel stages that draws use, with the alpha test or
// without it, linked at the first draw of each and kept until one of its stages goes. A null stage
// is the fixed-function one.

#include "FixedFunction.h"
#include "GlStateCache.h"
#include "ShaderStage.h"

#include <vector>

namespace d3d9 {

class ProgramCache {
public:
    struct Settings {
        // 2 / viewport size.
        float pixelSize[2];
        // A D3DCMPFUNC, D3DCMP_ALWAYS while the alpha test is off; reference 0..255.
        int alphaFunc;
        float alphaRef;
        // The fixed-function pixel stage modulates by the stage-0 texture.
        bool textured;
    };

    // How many registers of each stage's file, from the first, a program reads.
    struct RegistersRead {
        UINT vertex;
        UINT pixel;
    };

    // Binds the pair's program and sets its uniforms where they changed. False, once reported
    // on stderr, when the pair does not link.
    bool Use(GlStateCache& state, FixedFunction& fixedFunction, const ShaderStage* vertex, const ShaderStage* pixel,
             const Settings& settings, RegistersRead* registersRead);
    void Forget(const ShaderStage& stage);
    void Destroy();

private:
    struct Entry {
        const ShaderStage* vertex;
        const ShaderStage* pixel;
        bool alphaTest;
        GLuint program;
        RegistersRead registersRead;
        GLint pixelSize;
        GLint alphaFunc;
        GLint alphaRef;
        GLint textured;
        bool uploaded;
        Settings uniforms;
    };

    Entry& Find(FixedFunction& fixedFunction, const ShaderStage* vertex, const ShaderStage* pixel, bool alphaTest);
    static Entry Link(FixedFunction& fixedFunction, const ShaderStage* vertex, const ShaderStage* pixel,
                      bool alphaTest);

    std::vector<Entry> mEntries;
    std::size_t mLast = 0;
};

} // namespace d3d9
