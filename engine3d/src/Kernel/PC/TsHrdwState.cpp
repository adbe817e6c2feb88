/*
 * Translates the engine's own render, texture stage and sampler state numbers into Direct3D 9
 * states and sets them on the device. Each of the three setters passes its table to Lookup, which
 * checks the id and value, then Translate converts the value by the entry's rule, and the device
 * call's result is reported. A rejected id or value leaves the device unchanged. The limit in an
 * entry also protects the value tables that Translate indexes, so the two have to be changed
 * together.
 */
#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"

#include "kernel/TsHrdwState.h"

namespace Hrdw {

namespace {

// How an engine value becomes a Direct3D one: unchanged, shifted by one, looked up in a table by
// value, or combined from a table by bits.
enum class Rule : std::uint8_t {
    Same,
    PlusOne,
    ColorWrite,
    VertexBlend,
    PositionDegree,
    TextureArg,
    TexCoordIndex,
    TransformFlags,
    Filter,
};

struct StateEntry {
    DWORD state;
    Rule rule;
    // Values 0..limit-1 are accepted; 0 for no limit.
    std::uint32_t limit;
};

// Passes any value through unchecked. States that Direct3D reads as floats, such as
// D3DRS_FOGSTART, therefore need the float's bit pattern as their value.
constexpr StateEntry Same(const DWORD state) {
    return {state, Rule::Same, 0};
}
constexpr StateEntry Ranged(const DWORD state, const std::uint32_t limit) {
    return {state, Rule::Same, limit};
}
// For Direct3D enumerations that start at 1 where the engine counts from 0. With a limit of 3,
// cull modes 0 to 2 become D3DCULL_NONE (1) to D3DCULL_CCW (3).
constexpr StateEntry PlusOne(const DWORD state, const std::uint32_t limit) {
    return {state, Rule::PlusOne, limit};
}

// Indexed by the engine's render state id, so the order of the entries is the mapping itself. A
// new state has to go in at the position of its id.
constexpr StateEntry kRenderStates[] = {
    Ranged(D3DRS_ZENABLE, 3),
    PlusOne(D3DRS_FILLMODE, 3),
    PlusOne(D3DRS_SHADEMODE, 3),
    Same(D3DRS_ZWRITEENABLE),
    Same(D3DRS_ALPHATESTENABLE),
    Same(D3DRS_LASTPIXEL),
    PlusOne(D3DRS_SRCBLEND, 15),
    PlusOne(D3DRS_DESTBLEND, 15),
    PlusOne(D3DRS_CULLMODE, 3),
    PlusOne(D3DRS_ZFUNC, 8),
    Same(D3DRS_ALPHAREF),
    PlusOne(D3DRS_ALPHAFUNC, 8),
    Same(D3DRS_DITHERENABLE),
    Same(D3DRS_ALPHABLENDENABLE),
    Same(D3DRS_FOGENABLE),
    Same(D3DRS_SPECULARENABLE),
    Same(D3DRS_FOGCOLOR),
    Ranged(D3DRS_FOGTABLEMODE, 4),
    Same(D3DRS_FOGSTART),
    Same(D3DRS_FOGEND),
    Same(D3DRS_FOGDENSITY),
    Same(D3DRS_RANGEFOGENABLE),
    Same(D3DRS_STENCILENABLE),
    PlusOne(D3DRS_STENCILFAIL, 8),
    PlusOne(D3DRS_STENCILZFAIL, 8),
    PlusOne(D3DRS_STENCILPASS, 8),
    PlusOne(D3DRS_STENCILFUNC, 8),
    Same(D3DRS_STENCILREF),
    Same(D3DRS_STENCILMASK),
    Same(D3DRS_STENCILWRITEMASK),
    Same(D3DRS_TEXTUREFACTOR),
    Same(D3DRS_WRAP0),
    Same(D3DRS_WRAP1),
    Same(D3DRS_WRAP2),
    Same(D3DRS_WRAP3),
    Same(D3DRS_WRAP4),
    Same(D3DRS_WRAP5),
    Same(D3DRS_WRAP6),
    Same(D3DRS_WRAP7),
    Same(D3DRS_CLIPPING),
    Same(D3DRS_LIGHTING),
    Same(D3DRS_AMBIENT),
    Same(D3DRS_FOGVERTEXMODE),
    Same(D3DRS_COLORVERTEX),
    Same(D3DRS_LOCALVIEWER),
    Same(D3DRS_NORMALIZENORMALS),
    Ranged(D3DRS_DIFFUSEMATERIALSOURCE, 3),
    Same(D3DRS_SPECULARMATERIALSOURCE),
    Same(D3DRS_AMBIENTMATERIALSOURCE),
    Same(D3DRS_EMISSIVEMATERIALSOURCE),
    {D3DRS_VERTEXBLEND, Rule::VertexBlend, 6},
    Same(D3DRS_CLIPPLANEENABLE),
    Same(D3DRS_POINTSIZE),
    Same(D3DRS_POINTSIZE_MIN),
    Same(D3DRS_POINTSPRITEENABLE),
    Same(D3DRS_POINTSCALEENABLE),
    Same(D3DRS_POINTSCALE_A),
    Same(D3DRS_POINTSCALE_B),
    Same(D3DRS_POINTSCALE_C),
    Same(D3DRS_MULTISAMPLEANTIALIAS),
    Same(D3DRS_MULTISAMPLEMASK),
    Ranged(D3DRS_PATCHEDGESTYLE, 2),
    Ranged(D3DRS_DEBUGMONITORTOKEN, 2),
    Same(D3DRS_POINTSIZE_MAX),
    Same(D3DRS_INDEXEDVERTEXBLENDENABLE),
    {D3DRS_COLORWRITEENABLE, Rule::ColorWrite, 0},
    Same(D3DRS_TWEENFACTOR),
    PlusOne(D3DRS_BLENDOP, 5),
    {D3DRS_POSITIONDEGREE, Rule::PositionDegree, 4},
    Same(D3DRS_NORMALDEGREE),
    Same(D3DRS_SCISSORTESTENABLE),
    Same(D3DRS_SLOPESCALEDEPTHBIAS),
    Same(D3DRS_ANTIALIASEDLINEENABLE),
    Same(D3DRS_MINTESSELLATIONLEVEL),
    Same(D3DRS_MAXTESSELLATIONLEVEL),
    Same(D3DRS_ADAPTIVETESS_X),
    Same(D3DRS_ADAPTIVETESS_Y),
    Same(D3DRS_ADAPTIVETESS_Z),
    Same(D3DRS_ADAPTIVETESS_W),
    Same(D3DRS_ENABLEADAPTIVETESSELLATION),
    Same(D3DRS_TWOSIDEDSTENCILMODE),
    PlusOne(D3DRS_CCW_STENCILFAIL, 8),
    PlusOne(D3DRS_CCW_STENCILZFAIL, 8),
    PlusOne(D3DRS_CCW_STENCILPASS, 8),
    PlusOne(D3DRS_CCW_STENCILFUNC, 8),
    Same(D3DRS_COLORWRITEENABLE1),
    Same(D3DRS_COLORWRITEENABLE2),
    Same(D3DRS_COLORWRITEENABLE3),
    Same(D3DRS_BLENDFACTOR),
    Same(D3DRS_SRGBWRITEENABLE),
    Same(D3DRS_DEPTHBIAS),
    Same(D3DRS_WRAP8),
    Same(D3DRS_WRAP9),
    Same(D3DRS_WRAP10),
    Same(D3DRS_WRAP11),
    Same(D3DRS_WRAP12),
    Same(D3DRS_WRAP13),
    Same(D3DRS_WRAP14),
    Same(D3DRS_WRAP15),
    Same(D3DRS_SEPARATEALPHABLENDENABLE),
    Same(D3DRS_SRCBLENDALPHA),
    Same(D3DRS_DESTBLENDALPHA),
    Same(D3DRS_BLENDOPALPHA),
};
// Catches a missing or extra entry when compiling, but not two entries that were swapped.
static_assert(sizeof(kRenderStates) / sizeof(kRenderStates[0]) == RS_COUNT);

// Has no limit, because the value is a set of bits and OrBits ignores bits beyond its table.
constexpr StateEntry TextureArg(const DWORD state) {
    return {state, Rule::TextureArg, 0};
}

// Indexed by the engine's texture stage state id; the order matters as in kRenderStates.
constexpr StateEntry kStageStates[] = {
    PlusOne(D3DTSS_COLOROP, 26),
    TextureArg(D3DTSS_COLORARG1),
    TextureArg(D3DTSS_COLORARG2),
    PlusOne(D3DTSS_ALPHAOP, 26),
    TextureArg(D3DTSS_ALPHAARG1),
    TextureArg(D3DTSS_ALPHAARG2),
    Same(D3DTSS_BUMPENVMAT00),
    Same(D3DTSS_BUMPENVMAT01),
    Same(D3DTSS_BUMPENVMAT10),
    Same(D3DTSS_BUMPENVMAT11),
    {D3DTSS_TEXCOORDINDEX, Rule::TexCoordIndex, 5},
    Same(D3DTSS_BUMPENVLSCALE),
    Same(D3DTSS_BUMPENVLOFFSET),
    {D3DTSS_TEXTURETRANSFORMFLAGS, Rule::TransformFlags, 6},
    TextureArg(D3DTSS_COLORARG0),
    TextureArg(D3DTSS_ALPHAARG0),
    TextureArg(D3DTSS_RESULTARG),
    Same(D3DTSS_CONSTANT),
};
static_assert(sizeof(kStageStates) / sizeof(kStageStates[0]) == TSS_COUNT);

// The limit of 6 equals the number of entries in kFilters.
constexpr StateEntry Filter(const DWORD state) {
    return {state, Rule::Filter, 6};
}

// Indexed by the engine's sampler state id, and again the order is the mapping.
constexpr StateEntry kSamplerStates[] = {
    PlusOne(D3DSAMP_ADDRESSU, 5), PlusOne(D3DSAMP_ADDRESSV, 5), PlusOne(D3DSAMP_ADDRESSW, 5),
    Same(D3DSAMP_BORDERCOLOR),    Filter(D3DSAMP_MAGFILTER),    Filter(D3DSAMP_MINFILTER),
    Filter(D3DSAMP_MIPFILTER),    Same(D3DSAMP_MIPMAPLODBIAS),  Same(D3DSAMP_MAXMIPLEVEL),
    Same(D3DSAMP_MAXANISOTROPY),  Same(D3DSAMP_SRGBTEXTURE),    Same(D3DSAMP_ELEMENTINDEX),
    Same(D3DSAMP_DMAPOFFSET),
};
static_assert(sizeof(kSamplerStates) / sizeof(kSamplerStates[0]) == SAMP_COUNT);

// D3DVBF_DISABLE, 1WEIGHTS, 2WEIGHTS, 3WEIGHTS, TWEENING, 0WEIGHTS.
constexpr DWORD kVertexBlends[] = {0, 1, 2, 3, 255, 256};
// D3DDEGREE_LINEAR, QUADRATIC, CUBIC, QUINTIC.
constexpr DWORD kPositionDegrees[] = {1, 2, 3, 5};
// D3DTSS_TCI_PASSTHRU and the generated coordinates, always from coordinate set 0.
constexpr DWORD kTexCoordIndices[] = {0, 0x10000, 0x20000, 0x30000, 0x40000};
// D3DTTFF_DISABLE, COUNT1-COUNT4, PROJECTED.
constexpr DWORD kTransformFlags[] = {0, 1, 2, 3, 4, 256};
// Values 0 to 3 match Direct3D's own numbers, but its enumeration jumps to 6 and 7 for the last
// two, so a plain pass-through wouldn't do.
constexpr DWORD kFilters[] = {D3DTEXF_NONE,        D3DTEXF_POINT,         D3DTEXF_LINEAR,
                              D3DTEXF_ANISOTROPIC, D3DTEXF_PYRAMIDALQUAD, D3DTEXF_GAUSSIANQUAD};
// By engine bit. Bit 3 gives the select mask itself, as an argument of its own.
constexpr DWORD kTextureArgs[] = {D3DTA_CONSTANT, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_SELECTMASK,     D3DTA_SPECULAR,
                                  D3DTA_TEMP,     D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_ALPHAREPLICATE, D3DTA_COMPLEMENT};
// By engine bit: alpha, blue, green, red.
constexpr DWORD kColorWrites[] = {D3DCOLORWRITEENABLE_ALPHA, D3DCOLORWRITEENABLE_BLUE, D3DCOLORWRITEENABLE_GREEN,
                                  D3DCOLORWRITEENABLE_RED};

// Combines the table entries whose bits are set in value. With kColorWrites, 5 has bits 0 and 2
// set and gives alpha (8) | green (2) = 10. With kTextureArgs, 0x240 has bits 6 and 9 set and
// gives texture (2) | complement (0x10) = 0x12.
template <std::size_t N> DWORD OrBits(const DWORD (&table)[N], const std::uint32_t value) {
    DWORD result = 0;
    for (std::size_t bit = 0; bit < N; ++bit) {
        if ((value & (1u << bit)) != 0) {
            result |= table[bit];
        }
    }
    return result;
}

// Expects a value that Lookup has accepted, since the table rules index without a check of their
// own.
DWORD Translate(const StateEntry& entry, const std::uint32_t v) {
    switch (entry.rule) {
    case Rule::Same:
        return v;
    case Rule::PlusOne:
        return v + 1;
    case Rule::ColorWrite:
        return OrBits(kColorWrites, v);
    case Rule::VertexBlend:
        // Engine value 5 becomes 256, D3DVBF_0WEIGHTS, and 4 becomes 255, D3DVBF_TWEENING.
        return kVertexBlends[v];
    case Rule::PositionDegree:
        return kPositionDegrees[v];
    case Rule::TextureArg:
        return OrBits(kTextureArgs, v);
    case Rule::TexCoordIndex:
        // Engine value 2 becomes 0x20000, the camera-space position as texture coordinates.
        return kTexCoordIndices[v];
    case Rule::TransformFlags:
        // Each value selects a single entry: 3 gives three coordinates, and 5 gives the projected
        // flag by itself.
        return kTransformFlags[v];
    case Rule::Filter:
        return kFilters[v];
    }
    return v;
}

// The table's entry for the id, or null when the id or the value is out of range.
template <std::size_t N>
const StateEntry* Lookup(const StateEntry (&table)[N], const std::uint32_t id, const std::uint32_t value) {
    // The id is checked before the table is touched, because N is the only bound on the index.
    if (!TS_CHECK(id < N)) {
        return nullptr;
    }
    const StateEntry& entry = table[id];
    TS_ASSERT(entry.limit == 0 || value < entry.limit);
    // Decides again after the assertion, so an excess value is refused even where assertions don't
    // stop the program. With a limit of 3, value 2 passes and 3 gives null.
    return entry.limit == 0 || value < entry.limit ? &entry : nullptr;
}

} // namespace

// An id or value that Lookup refuses returns before the device call, so the previous state stays
// in force.
void SetRenderState(const std::uint32_t id, const std::uint32_t value) {
    const StateEntry* const entry = Lookup(kRenderStates, id, value);
    if (entry == nullptr) {
        return;
    }
    const HRESULT hr =
        gDevice.device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(entry->state), Translate(*entry, value));
    TS_HRDW_CHECK(hr);
}

// Only id and value are checked here; stage goes to the device as it is.
void SetTextureStageState(const std::uint32_t stage, const std::uint32_t id, const std::uint32_t value) {
    const StateEntry* const entry = Lookup(kStageStates, id, value);
    if (entry == nullptr) {
        return;
    }
    const HRESULT hr = gDevice.device->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(entry->state),
                                                            Translate(*entry, value));
    TS_HRDW_CHECK(hr);
}

// As with texture stages, the sampler number isn't checked here and a failure shows only in the
// device's result.
void SetSamplerState(const std::uint32_t sampler, const std::uint32_t id, const std::uint32_t value) {
    const StateEntry* const entry = Lookup(kSamplerStates, id, value);
    if (entry == nullptr) {
        return;
    }
    const HRESULT hr = gDevice.device->SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(entry->state),
                                                       Translate(*entry, value));
    TS_HRDW_CHECK(hr);
}

} // namespace Hrdw
