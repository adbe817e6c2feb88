/*
 * Finds or links the GL program for a vertex stage, a pixel stage and the alpha test, then puts it
 * in use and sends the uniforms that differ from those it last got. Use calls Find, which calls
 * Link on a miss; the entry keeps the program's name, uniform locations, register counts and last
 * settings. A failed link is kept too, as an entry with program 0, so the pair is not tried again
 * until Forget or Destroy removes it.
 */
#include "ProgramCache.h"

#include "AttributeLocations.h"
#include "GlProgram.h"
#include "RegisterFile.h"
#include "RegisterSlots.h"
#include "d3d9/States.h"

#include <string>

namespace d3d9 {

namespace {

// Handed to LinkGlProgram with the vertex stage as context; null is the fixed-function stage,
// whose inputs are not bound here. GL applies attribute locations at the next link, so they must
// be bound before it.
void BindInputs(const GLuint program, const void* const context) {
    const auto* const vertex = static_cast<const ShaderStage*>(context);
    if (vertex == nullptr) {
        return;
    }
    for (const ShaderInput& input : vertex->Inputs()) {
        const int location = AttributeLocation(BYTE(input.usage), BYTE(input.usageIndex));
        if (location >= 0) {
            const std::string name = "ts_in" + std::to_string(input.usage) + "_" + std::to_string(input.usageIndex);
            gl.BindAttribLocation(program, GLuint(location), name.c_str());
        }
    }
}

// Binds the register block and returns how many registers from the first the program reads.
UINT BindBlock(const GLuint program, const char* const name, const GLuint binding) {
    const GLuint block = gl.GetUniformBlockIndex(program, name);
    if (block == GL_INVALID_INDEX) {
        return 0;
    }
    gl.UniformBlockBinding(program, block, binding);
    GLint bytes = 0;
    gl.GetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &bytes);
    // Rounded up to whole registers of 16 bytes: 20 bytes give 35 / 16 = 2.
    return UINT(bytes + 15) / 16;
}

} // namespace

ProgramCache::Entry ProgramCache::Link(FixedFunction& fixedFunction, const ShaderStage* const vertex,
                                       const ShaderStage* const pixel, const bool alphaTest) {
    Entry entry = {vertex, pixel, alphaTest, 0, {0, 0}, -1, -1, -1, -1, false, {}};
    const GLuint vertexStage = vertex != nullptr ? vertex->Name() : fixedFunction.VertexStage();
    // Behind a vertex shader, the fixed-function pixel stage is chosen by whether that shader
    // writes a colour and a texture coordinate; the fixed-function vertex stage counts as writing
    // both.
    const GLuint pixelStage =
        pixel != nullptr    ? pixel->Name(alphaTest)
        : vertex != nullptr ? fixedFunction.PixelStage(vertex->WritesColour(), vertex->WritesTexCoord(), alphaTest)
                            : fixedFunction.PixelStage(true, true, alphaTest);
    // A return here or after the link leaves program at 0, which Use takes as failure.
    if (vertexStage == 0 || pixelStage == 0) {
        return entry;
    }
    entry.program = LinkGlProgram(vertexStage, pixelStage, BindInputs, vertex);
    if (entry.program == 0) {
        return entry;
    }
    // The vertex block holds a window of slots.
    entry.registersRead = {BindBlock(entry.program, "ts_VertexConstants", kVertexRegisterBinding) /
                               (vertex != nullptr ? vertex->RegisterSlots() : 1),
                           BindBlock(entry.program, "ts_PixelConstants", kPixelRegisterBinding)};
    entry.pixelSize = gl.GetUniformLocation(entry.program, "ts_PixelSize");
    entry.alphaFunc = gl.GetUniformLocation(entry.program, "ts_AlphaFunc");
    entry.alphaRef = gl.GetUniformLocation(entry.program, "ts_AlphaRef");
    entry.textured = gl.GetUniformLocation(entry.program, "textured");
    return entry;
}

// The reference points into mEntries, so the next miss or Forget can make it invalid.
ProgramCache::Entry& ProgramCache::Find(FixedFunction& fixedFunction, const ShaderStage* const vertex,
                                        const ShaderStage* const pixel, const bool alphaTest) {
    const auto matches = [&](const Entry& entry) {
        return entry.vertex == vertex && entry.pixel == pixel && entry.alphaTest == alphaTest;
    };
    // The size check also covers the empty cache, where mLast is 0.
    if (mLast < mEntries.size() && matches(mEntries[mLast])) {
        return mEntries[mLast];
    }
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        if (matches(mEntries[i])) {
            mLast = i;
            return mEntries[i];
        }
    }
    mEntries.push_back(Link(fixedFunction, vertex, pixel, alphaTest));
    mLast = mEntries.size() - 1;
    return mEntries.back();
}

bool ProgramCache::Use(GlStateCache& state, FixedFunction& fixedFunction, const ShaderStage* const vertex,
                       const ShaderStage* const pixel, const Settings& settings, RegistersRead* const registersRead) {
    // ALWAYS passes every pixel: the program without the test draws the same.
    Entry& entry = Find(fixedFunction, vertex, pixel, settings.alphaFunc != D3DCMP_ALWAYS);
    if (entry.program == 0) {
        return false;
    }
    *registersRead = entry.registersRead;
    // The stored settings of a new entry are zeros that were never sent, so on first use the
    // comparisons are overridden and each uniform the program has is sent.
    const bool firstUse = !entry.uploaded;
    // The glUniform calls below write to the program in use, so this comes before them.
    state.UseProgram(entry.program);
    if (firstUse) {
        // Samplers read the texture stage of their register.
        for (int unit = 0; unit < kTextureUnits; ++unit) {
            const std::string name = "ts_s" + std::to_string(unit);
            // A sampler the program lacks has location -1, which GL ignores.
            gl.Uniform1i(gl.GetUniformLocation(entry.program, name.c_str()), unit);
        }
    }
    // Only what changed, and only what the program reads (a location of -1 it does not).
    const Settings& sent = entry.uniforms;
    bool changed = false;
    const auto due = [&](const GLint location, const bool differs) {
        const bool send = location >= 0 && (firstUse || differs);
        changed = changed || send;
        return send;
    };
    if (due(entry.pixelSize,
            sent.pixelSize[0] != settings.pixelSize[0] || sent.pixelSize[1] != settings.pixelSize[1])) {
        gl.Uniform2f(entry.pixelSize, settings.pixelSize[0], settings.pixelSize[1]);
    }
    if (due(entry.alphaFunc, sent.alphaFunc != settings.alphaFunc)) {
        gl.Uniform1i(entry.alphaFunc, settings.alphaFunc);
    }
    if (due(entry.alphaRef, sent.alphaRef != settings.alphaRef)) {
        gl.Uniform1f(entry.alphaRef, settings.alphaRef);
    }
    if (due(entry.textured, sent.textured != settings.textured)) {
        gl.Uniform1i(entry.textured, settings.textured ? 1 : 0);
    }
    if (changed) {
        CountGlStateChange();
    }
    entry.uniforms = settings;
    entry.uploaded = true;
    return true;
}

void ProgramCache::Forget(const ShaderStage& stage) {
    // Backwards, so that erasing an entry does not skip the one after it; a stage may be in
    // several entries, by partner and by alpha test.
    for (std::size_t i = mEntries.size(); i-- > 0;) {
        if (mEntries[i].vertex == &stage || mEntries[i].pixel == &stage) {
            gl.DeleteProgram(mEntries[i].program);
            mEntries.erase(mEntries.begin() + std::ptrdiff_t(i));
        }
    }
    // The indices have shifted; 0 is valid or, with no entry left, caught by the size check in
    // Find.
    mLast = 0;
}

void ProgramCache::Destroy() {
    for (const Entry& entry : mEntries) {
        gl.DeleteProgram(entry.program);
    }
    mEntries.clear();
    mLast = 0;
}

} // namespace d3d9
