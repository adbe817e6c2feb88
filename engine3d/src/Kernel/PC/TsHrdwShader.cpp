/*
 * Creates, binds, checks and releases Direct3D 9 vertex and pixel shaders, handing out ids that
 * index the records in shaderA. A creation call goes through OpenProgram, which validates the
 * request and takes an id, then fills the record from bytecode, assembly text, HLSL or Cg; a
 * failed compile still yields an id, but its record has no shader. SetShaderProgram compares
 * against the two current ids to skip redundant device calls. Hrdw_InitShader has to run first,
 * and Hrdw_ShutShader releases what is left. In running modes 0 and 1, requests for pixel programs
 * and pixel constants stop short of the device.
 */
#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"
#include "TsHrdw_Shader.h"

#include "cg/Cg.h"
#include "core/TsLibC_Printf.h"

#include <cstring>

namespace Hrdw {

HandleTable<ShaderRecord> shaderA;
// Id last bound for each kind, or -1 when the next SetShaderProgram must reach the device. Binding
// a shader directly on the device would leave these stale, and a later set of the same id would
// then be skipped.
int currentVertexShader = -1;
int currentPixelShader = -1;

namespace {

constexpr std::uint32_t kInitialShaderRecords = 4;
// Ids 0 and 1 are the null programs.
constexpr std::uint32_t kFirstShaderId = 2;

// The position in this list is the profile number callers pass, so entries can't be reordered: 3
// selects vs_3_0 and 9 selects ps_3_0.
constexpr const char* kProfiles[] = {"vs_1_1", "vs_2_0", "vs_2_a", "vs_3_0", "ps_1_1",
                                     "ps_1_4", "ps_2_0", "ps_2_a", "ps_2_b", "ps_3_0"};
constexpr int kProfileCount = sizeof(kProfiles) / sizeof(kProfiles[0]);

constexpr CGprofile CG_PROFILE_VS_2_X = CGprofile(6155);
constexpr CGprofile CG_PROFILE_PS_2_X = CGprofile(6163);

// Owns the Cg programs that records point to; null before Hrdw_InitShader and after
// Hrdw_ShutShader.
CGcontext cgContext = nullptr;

// Modes 0 and 1 are the low ones. The pixel constant setters test for >= 2 directly, so both
// places must change together.
bool LowRunningMode() {
    return StoredRunningMode() <= 1;
}

std::uint8_t KindOf(const std::uint8_t type) {
    return type & (TS_VERTEXSHADER | TS_PIXELSHADER);
}

// The checks every request makes; false when nothing can be created.
bool CheckRequest(const std::uint8_t inType, const void* const source) {
    TS_ASSERT(source);
    TS_ASSERT((inType & TS_VERTEXSHADER) || (inType & TS_PIXELSHADER));
    TS_ASSERT((inType & TS_ASM) || (inType & TS_HLSL) || (inType & TS_CG));
    // Repeats the asserted conditions as a result, so that a bad request is still refused where an
    // assertion lets execution continue.
    return source != nullptr && KindOf(inType) != 0 && (inType & (TS_ASM | TS_HLSL | TS_CG)) != 0;
}

// The request's id with the record in use; the shader, if any, comes later.
ShaderId TakeShaderId(const std::uint8_t type) {
    const ShaderId id = TakeId(shaderA);
    if (id != 0) {
        // Only the kind and language bits are kept. Both shader pointers start null, which is what
        // the record keeps if the creation fails later.
        shaderA.records[id] = {
            std::uint8_t(KindOf(type) | (type & (TS_ASM | TS_HLSL | TS_CG))), nullptr, nullptr, {nullptr}, 0, 0};
    }
    return id;
}

// The record owns the reference the device returns, and ReleaseRecord gives it up. The vertex bit
// is tested first, so it decides if both kinds are set.
void CreateDeviceShader(ShaderRecord& record, const DWORD* const function) {
    const HRESULT hr = (record.Type & TS_VERTEXSHADER) != 0
                           ? gDevice.device->CreateVertexShader(function, &record.vertexShader)
                           : gDevice.device->CreatePixelShader(function, &record.pixelShader);
    TS_HRDW_CHECK(hr);
}

// The compiler's messages on the debug console, so that a failure says why.
void PrintMessages(ID3DXBuffer* const errors) {
    // The compiler can also return messages when it succeeds, as warnings, so this depends on the
    // buffer and not on the result. The buffer is released here and must not be used afterwards.
    if (errors != nullptr) {
        ts::libc::Printf("%s\n", static_cast<const char*>(errors->GetBufferPointer()));
        errors->Release();
    }
}

// Compiled code (or an assembly's) to the record's shader; the record keeps its constant table.
void FinishCompile(ShaderRecord& record, const HRESULT hr, ID3DXBuffer* const code, ID3DXBuffer* const errors) {
    PrintMessages(errors);
    TS_HRDW_CHECK(hr);
    const ID3DXBuffer* const bcode = code;
    TS_ASSERT(bcode);
    if (code != nullptr) {
        CreateDeviceShader(record, static_cast<const DWORD*>(code->GetBufferPointer()));
        // The device keeps its own copy of the bytecode, so the buffer can go as soon as the
        // shader has been created.
        code->Release();
    }
}

const char* ProfileName(const int profile) {
    TS_ASSERT(profile >= 0 && profile < kProfileCount);
    return profile >= 0 && profile < kProfileCount ? kProfiles[profile] : nullptr;
}

// A Cg program stays with the Cg context until the layer shuts down.
void ReleaseRecord(ShaderRecord& record) {
    // Lang is read as a constant table only for HLSL records, because a Cg record stores its
    // program in Lang.CGShader instead.
    if ((record.Type & TS_HLSL) != 0 && record.Lang.constantTable != nullptr) {
        record.Lang.constantTable->Release();
    }
    if (record.vertexShader != nullptr) {
        record.vertexShader->Release();
    }
    if (record.pixelShader != nullptr) {
        record.pixelShader->Release();
    }
    // TS_UNDEF marks the record as free, which is how ReleaseShaderProgram detects a second
    // release. The null pointers also let Hrdw_ShutShader run over records that were already
    // released.
    record = {TS_UNDEF, nullptr, nullptr, {nullptr}, 0, 0};
}

// A null program for a refused request or for a pixel program in the low running modes, 0 when
// the table is full, else a fresh id whose record the creation fills.
ShaderId OpenProgram(const std::uint8_t inType, const void* const source, bool* const outFresh) {
    *outFresh = false;
    if (!CheckRequest(inType, source)) {
        return SHADER_NULL_VERTEX;
    }
    if ((inType & TS_PIXELSHADER) != 0 && LowRunningMode()) {
        return SHADER_NULL_PIXEL;
    }
    // When the table is full the id is 0 and not fresh, so callers return before they write to
    // record 0, which belongs to a null program.
    const ShaderId id = TakeShaderId(inType);
    *outFresh = id != 0;
    return id;
}

// This platform's Cg runtime compiles nothing, so the creation reports and the record keeps no
// shader; with a program, its listing gives the constants and is assembled.
void CreateCgProgram(ShaderRecord& record, const char* const inStrPath, const char* const inEntryPointName) {
    TS_ASSERT(cgIsContext(cgContext));
    record.Lang.CGShader = cgCreateProgramFromFile(
        cgContext, CG_SOURCE, inStrPath, (record.Type & TS_VERTEXSHADER) != 0 ? CG_PROFILE_VS_2_X : CG_PROFILE_PS_2_X,
        inEntryPointName, nullptr);
    if (!TS_CHECK(record.Lang.CGShader)) {
        return;
    }
    const char* const text = cgGetProgramString(record.Lang.CGShader, CG_COMPILED_PROGRAM);
    if (text == nullptr) {
        return;
    }
    // Must be read before the listing is parsed, since parsing appends to cgConstantA. With 5
    // entries present and 3 found, this program owns entries 5 to 7. Releasing a program leaves
    // its entries in place, so the start indices of other programs stay valid.
    record.firstConstant = std::uint16_t(cgConstantA.size());
    FindConstantRegisterInformation(text, record.constantCount);
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr = D3DXAssembleShader(text, UINT(std::strlen(text)), nullptr, nullptr, 0, &code, &errors);
    FinishCompile(record, hr, code, errors);
}

bool CheckCgMapping(const ShaderRecord& record, const std::uint32_t reg, const std::uint32_t floats,
                    const char* const name) {
    const std::uint32_t end = std::uint32_t(record.firstConstant) + record.constantCount;
    for (std::uint32_t i = record.firstConstant; i < end; ++i) {
        const CGConstant& constant = cgConstantA[i];
        // The first entry with this name decides the result. Sizes count in registers of four
        // floats: 16 floats need exactly 4 registers, while fewer than 4 floats skip the size
        // test.
        if (std::strcmp(constant.name, name) == 0) {
            return constant.firstRegister == reg && (floats < 4 || constant.registerCount == floats / 4);
        }
    }
    return false;
}

// Reports a failure and passes the result on, so that a setter can report and compare in one
// expression.
HRESULT ReportedResult(const HRESULT hr) {
    TS_HRDW_CHECK(hr);
    return hr;
}

} // namespace

// Creates a program from memory. With TS_ASM the source is already compiled bytecode, and length,
// profile, entry point and macros are ignored; with TS_HLSL it is source text of the given length.
ShaderId CreateShaderProgram(const std::uint8_t inType, const void* const inStr, const std::uint32_t length,
                             const int profile, const char* const inEntryPointName, const char* const macros) {
    bool fresh = false;
    const ShaderId id = OpenProgram(inType, inStr, &fresh);
    if (!fresh) {
        return id;
    }
    ShaderRecord& record = shaderA.records[id];
    if ((inType & TS_ASM) != 0) {
        CreateDeviceShader(record, static_cast<const DWORD*>(inStr));
        return id;
    }
    if ((inType & TS_CG) != 0) {
        // Cg programs come from files only.
        TS_ASSERT(FALSE);
        return id;
    }
    // The id was already taken, so it is returned even without an entry point. The caller still
    // has to release it.
    if (!TS_CHECK(inEntryPointName)) {
        return id;
    }
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    // The macro list lives in storage shared by all StringToDxMacro calls, so it has to be
    // consumed before the next one. The compiler writes the constant table straight into the
    // record, where InternalCheckMapping reads it.
    const HRESULT hr = D3DXCompileShader(static_cast<const char*>(inStr), length, StringToDxMacro(macros), nullptr,
                                         inEntryPointName, ProfileName(profile), D3DXSHADER_PREFER_FLOW_CONTROL, &code,
                                         &errors, &record.Lang.constantTable);
    FinishCompile(record, hr, code, errors);
    return id;
}

ShaderId CreateShaderProgramFromFile(const std::uint8_t inType, const char* const inStrPath, const int profile,
                                     const char* const inEntryPointName, const char* const macros) {
    bool fresh = false;
    const ShaderId id = OpenProgram(inType, inStrPath, &fresh);
    if (!fresh) {
        return id;
    }
    ShaderRecord& record = shaderA.records[id];
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    // Unlike the creation from memory, TS_ASM here means a text file that still has to be
    // assembled.
    if ((inType & TS_ASM) != 0) {
        const HRESULT hr = D3DXAssembleShaderFromFileA(inStrPath, nullptr, nullptr, 0, &code, &errors);
        FinishCompile(record, hr, code, errors);
        return id;
    }
    if (!TS_CHECK(inEntryPointName)) {
        return id;
    }
    if ((inType & TS_CG) != 0) {
        CreateCgProgram(record, inStrPath, inEntryPointName);
        return id;
    }
    const HRESULT hr =
        D3DXCompileShaderFromFileA(inStrPath, StringToDxMacro(macros), nullptr, inEntryPointName, ProfileName(profile),
                                   D3DXSHADER_PREFER_FLOW_CONTROL, &code, &errors, &record.Lang.constantTable);
    FinishCompile(record, hr, code, errors);
    return id;
}

void ReleaseShaderProgram(const ShaderId id) {
    // Null programs and ids beyond the table are ignored without a report, so callers may release
    // whatever a creation returned.
    if (id < kFirstShaderId || id >= shaderA.records.size()) {
        return;
    }
    ShaderRecord& record = shaderA.records[id];
    // Releasing twice would put the id on the stack twice and give it to two programs.
    if (!TS_CHECK(!(record.Type & TS_UNDEF))) {
        return;
    }
    // The device unbinds a destroyed shader; the id may come back for another program.
    if (currentVertexShader == id) {
        currentVertexShader = -1;
    }
    if (currentPixelShader == id) {
        currentPixelShader = -1;
    }
    // The record is cleared before its id is given back, so an id on offer doesn't refer to live
    // objects.
    ReleaseRecord(record);
    GiveBackId(shaderA, id);
}

// Returns true without a device call when the program is already bound, or when a pixel program is
// set in a low running mode.
bool SetShaderProgram(const ShaderId inS) {
    if (!TS_CHECK(inS < shaderA.records.size())) {
        return false;
    }
    const ShaderRecord& record = shaderA.records[inS];
    TS_ASSERT((record.Type & TS_VERTEXSHADER) || (record.Type & TS_PIXELSHADER));
    HRESULT hr = D3D_OK;
    if ((record.Type & TS_VERTEXSHADER) != 0) {
        if (inS == currentVertexShader) {
            return true;
        }
        // A record whose creation failed passes null here, which makes Direct3D use its
        // fixed-function vertex processing.
        hr = gDevice.device->SetVertexShader(record.vertexShader);
        currentVertexShader = inS;
    } else if ((record.Type & TS_PIXELSHADER) != 0) {
        if (inS == currentPixelShader || LowRunningMode()) {
            return true;
        }
        hr = gDevice.device->SetPixelShader(record.pixelShader);
        currentPixelShader = inS;
    } else {
        return false;
    }
    TS_HRDW_CHECK(hr);
    return hr == D3D_OK;
}

// Tells whether the program has the named constant at register reg with room for the given number
// of floats. Null programs accept everything, as they have no constants to compare.
bool InternalCheckMapping(const ShaderId inS, const std::uint32_t reg, const std::uint32_t floats,
                          const char* const name) {
    if (inS == SHADER_NULL_VERTEX || inS == SHADER_NULL_PIXEL) {
        return true;
    }
    if (!TS_CHECK(inS < shaderA.records.size())) {
        return false;
    }
    const ShaderRecord& record = shaderA.records[inS];
    TS_ASSERT(!(record.Type & TS_UNDEF));
    TS_ASSERT(!(record.Type & TS_ASM));
    if ((record.Type & (TS_UNDEF | TS_ASM)) != 0) {
        return false;
    }
    // Pixel constants aren't sent in these modes, so a mismatch would have no effect.
    if (LowRunningMode() && (record.Type & TS_PIXELSHADER) != 0) {
        return true;
    }
    if ((record.Type & TS_CG) != 0) {
        return CheckCgMapping(record, reg, floats, name);
    }
    // A failed compile has no table.
    if (record.Lang.constantTable == nullptr) {
        return false;
    }
    const D3DXHANDLE constant = record.Lang.constantTable->GetConstantByName(nullptr, name);
    if (constant == nullptr) {
        return false;
    }
    D3DXCONSTANT_DESC desc = {};
    // In: room for one description; out: how many there were.
    UINT count = 1;
    const HRESULT hr = record.Lang.constantTable->GetConstantDesc(constant, &desc, &count);
    TS_HRDW_CHECK(hr);
    // The HLSL table may reserve more registers than asked for, where the Cg check wants an exact
    // match. For 16 floats at register 4, an entry at 4 with 4 or more registers passes.
    return hr == D3D_OK && desc.RegisterIndex == reg && (floats < 4 || desc.RegisterCount >= floats / 4);
}

bool SetVertexShaderConstantB(const std::uint32_t start, const BOOL* const data, const std::uint32_t count) {
    return ReportedResult(gDevice.device->SetVertexShaderConstantB(start, data, count)) == D3D_OK;
}

// count is in registers of four floats, so a count of 2 reads 8 floats from data.
bool SetVertexShaderConstantF(const std::uint32_t start, const float* const data, const std::uint32_t count) {
    return ReportedResult(gDevice.device->SetVertexShaderConstantF(start, data, count)) == D3D_OK;
}

bool SetVertexShaderConstantI(const std::uint32_t start, const int* const data, const std::uint32_t count) {
    return ReportedResult(gDevice.device->SetVertexShaderConstantI(start, data, count)) == D3D_OK;
}

bool SetPixelShaderConstantB(const std::uint32_t start, const BOOL* const data, const std::uint32_t count) {
    // In the low modes the test short-circuits: the device isn't called and the result is false.
    return StoredRunningMode() >= 2 &&
           ReportedResult(gDevice.device->SetPixelShaderConstantB(start, data, count)) == D3D_OK;
}

bool SetPixelShaderConstantF(const std::uint32_t start, const float* const data, const std::uint32_t count) {
    return StoredRunningMode() >= 2 &&
           ReportedResult(gDevice.device->SetPixelShaderConstantF(start, data, count)) == D3D_OK;
}

bool SetPixelShaderConstantI(const std::uint32_t start, const int* const data, const std::uint32_t count) {
    return StoredRunningMode() >= 2 &&
           ReportedResult(gDevice.device->SetPixelShaderConstantI(start, data, count)) == D3D_OK;
}

// The setter has already reported any failure, so its result is dropped here.
void InternalUpdateVertexMapping(const std::uint16_t reg, const std::uint16_t count, const float* const data) {
    SetVertexShaderConstantF(reg, data, count);
}

void InternalUpdatePixelMapping(const std::uint16_t reg, const std::uint16_t count, const float* const data) {
    SetPixelShaderConstantF(reg, data, count);
}

} // namespace Hrdw

void Hrdw_InitShader() {
    using namespace Hrdw;
    InitTable(shaderA, kInitialShaderRecords, kFirstShaderId);
    // The null programs need a kind so that SetShaderProgram picks the matching device slot for
    // them.
    shaderA.records[SHADER_NULL_VERTEX].Type = TS_VERTEXSHADER | TS_ASM;
    shaderA.records[SHADER_NULL_PIXEL].Type = TS_PIXELSHADER | TS_ASM;
    currentVertexShader = -1;
    currentPixelShader = -1;
    cgConstantA.free();
    cgContext = cgCreateContext();
}

void Hrdw_ShutShader() {
    using namespace Hrdw;
    // Starts after the null programs. The records have to be released before FreeTable discards
    // the pointers they hold.
    for (std::uint32_t id = kFirstShaderId; id < shaderA.records.size(); ++id) {
        ReleaseRecord(shaderA.records[id]);
    }
    // Destroying the context also destroys the Cg programs in it, which ReleaseRecord leaves
    // alone.
    cgDestroyContext(cgContext);
    cgContext = nullptr;
    FreeTable(shaderA);
    cgConstantA.free();
    currentVertexShader = -1;
    currentPixelShader = -1;
}
