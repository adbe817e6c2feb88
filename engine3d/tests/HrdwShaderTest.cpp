// Program ids, the macro-string parser, the running-mode rules, binding, the constant layout
// checks and compile failures.

#include "HrdwFixture.h"

#include "core/TsCore_Mem.h"

#include "kernel/TsHrdwShader.h"
#include "kernel/TsHrdwTools.h"
#include "src/Kernel/PC/TsHrdw_Device.h"
#include "src/Kernel/PC/TsHrdw_Shader.h"
#include "testing/ReportCapture.h"

#include <algorithm>
#include <cstring>

namespace {

// The suite adds no state of its own. Tests start a device with InitWindowed, drive the Hrdw
// shader calls and then check the ids returned, the records in shaderA and cgConstantA, the device
// call counts and the captured assert reports. Ids appear as literal numbers, so a test depends on
// a fresh table and on the order of its own creations: an extra Compile near the top shifts the
// ids expected below it.
class HrdwShaderTest : public HrdwFixture {};

// The match is on the whole message, not a part of it, so the text passed in has to repeat the
// asserted expression character for character.
bool Reported(const tstest::ReportCapture& capture, const std::string& text) {
    const std::vector<std::string> errors = capture.Errors();
    return std::find(errors.begin(), errors.end(), text) != errors.end();
}

// The registers are fixed in the source because the mapping checks name them: pOffsetTexCoord is
// two floats in c1, and vpm is sixteen floats in c4 to c7. main uses both, since the HLSL compiler
// leaves unused uniforms out of its constant table.
const char kVertex[] = R"(float2 pOffsetTexCoord : register(c1);
float4x4 vpm : register(c4);
float4 main(float3 position : POSITION) : POSITION {
    return mul(vpm, float4(position, 1.0)) + pOffsetTexCoord.xyxy;
}
)";

const char kPixel[] = R"(float4 main(float4 colour : COLOR0) : COLOR {
    return colour;
}
)";

// The kind selects the matching 2.0 profile, and anything other than TS_VERTEXSHADER compiles as a
// pixel program. The length passed leaves out the terminating null, and no macros are given.
Hrdw::ShaderId Compile(const std::uint8_t kind, const char* const text) {
    const int profile = kind == Hrdw::TS_VERTEXSHADER ? Hrdw::PROFILE_VS_2_0 : Hrdw::PROFILE_PS_2_0;
    return Hrdw::CreateShaderProgram(kind | Hrdw::TS_HLSL, text, std::uint32_t(std::strlen(text)), profile, "main",
                                     nullptr);
}

// The array ends at the entry whose Name is null. A null array also gives an empty list, so a
// caller that must tell null from empty has to test the pointer itself. The strings are copied, so
// the result does not depend on the parser's storage.
std::vector<std::pair<std::string, std::string>> Definitions(const D3DXMACRO* macros) {
    std::vector<std::pair<std::string, std::string>> definitions;
    for (; macros != nullptr && macros->Name != nullptr; ++macros) {
        definitions.emplace_back(macros->Name, macros->Definition);
    }
    return definitions;
}

} // namespace

TEST_F(HrdwShaderTest, IdsStartAtTwoAndAReleasedIdComesBackOnce) {
    InitWindowed();
    const Hrdw::ShaderId a = Compile(Hrdw::TS_VERTEXSHADER, kVertex);
    const Hrdw::ShaderId b = Compile(Hrdw::TS_PIXELSHADER, kPixel);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    Hrdw::ReleaseShaderProgram(a);
    {
        tstest::ReportCapture capture;
        // The second release must be reported and must not free the id again. The two compiles
        // below show this: the first gets 2 back, the second gets 4 and not 2 once more.
        Hrdw::ReleaseShaderProgram(a);
        EXPECT_TRUE(Reported(capture, "Assert has failed on !(record.Type & TS_UNDEF)"));
    }
    // Releasing the null programs must not put their ids up for reuse, so the next compile still
    // returns a.
    Hrdw::ReleaseShaderProgram(Hrdw::SHADER_NULL_VERTEX);
    Hrdw::ReleaseShaderProgram(Hrdw::SHADER_NULL_PIXEL);
    EXPECT_EQ(Compile(Hrdw::TS_VERTEXSHADER, kVertex), a);
    // The table grows by half, its new ids lowest first.
    EXPECT_EQ(Compile(Hrdw::TS_VERTEXSHADER, kVertex), 4);
    // The four starting records are ids 0 to 3. Asking for one more adds half of four, which makes
    // six and leaves id 5 free.
    EXPECT_EQ(Hrdw::shaderA.records.size(), 6u);
}

TEST_F(HrdwShaderTest, MacroStringsBecomeDefinitions) {
    using Defs = std::vector<std::pair<std::string, std::string>>;
    // A definition is kept only when it has an equals sign and a value after it, and the final
    // semicolon is optional. "A=1;B=" therefore keeps A and drops B, while "LIGHTS" and "LIGHTS="
    // give nothing.
    const struct {
        const char* text;
        Defs expected;
    } cases[] = {
        {"LIGHTS=2;FOG=1", {{"LIGHTS", "2"}, {"FOG", "1"}}},
        {"LIGHTS=2;", {{"LIGHTS", "2"}}},
        {"LIGHTS", {}},
        {"LIGHTS=", {}},
        {"A=1;B=", {{"A", "1"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Definitions(Hrdw::StringToDxMacro(c.text)), c.expected) << c.text;
    }
    // These compare the pointer because Definitions would return an empty list for a null pointer
    // and for an empty array alike.
    EXPECT_EQ(Hrdw::StringToDxMacro(nullptr), nullptr);
    EXPECT_EQ(Hrdw::StringToDxMacro("NONE"), nullptr);

    // Builds "M0=0;M1=1;" and so on up to M14, one definition more than the parser keeps.
    std::string fifteen;
    for (int i = 0; i < 15; ++i) {
        fifteen += "M" + std::to_string(i) + "=" + std::to_string(i) + ";";
    }
    tstest::ReportCapture capture;
    const Defs kept = Definitions(Hrdw::StringToDxMacro(fifteen.c_str()));
    // M0 to M13 survive and M14 is dropped, with a single question raised for the overflow.
    EXPECT_EQ(kept.size(), 14u);
    EXPECT_EQ(kept.back(), (std::pair<std::string, std::string>{"M13", "13"}));
    EXPECT_EQ(capture.Questions(), 1);
}

// The definitions' storage comes from the memory service, which ends with the test: Shut gives it
// back, with or without a device.
TEST_F(HrdwShaderTest, ShutGivesBackTheDefinitionsStorage) {
    for (const bool device : {false, true}) {
        SCOPED_TRACE(device);
        // Taken before the device starts, so in the second pass Shut must also give back what
        // InitWindowed allocated.
        const std::size_t before = ts::mem::GetAllocNb();
        if (device) {
            InitWindowed();
        }
        // Taken after the optional start, so the growth checked below can only come from parsing
        // the macro string.
        const std::size_t started = ts::mem::GetAllocNb();
        ASSERT_NE(Hrdw::StringToDxMacro("LIGHTS=2"), nullptr);
        EXPECT_GT(ts::mem::GetAllocNb(), started);
        EXPECT_TRUE(Hrdw::Shut());
        EXPECT_EQ(ts::mem::GetAllocNb(), before);
    }
}

TEST_F(HrdwShaderTest, LowRunningModesCreateAndBindNoPixelProgram) {
    InitWindowed();
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, 1);
    // The snapshot precedes the pixel calls below. Compiling, binding, setting a constant and
    // updating a mapping must together leave this count as it is.
    const unsigned long calls = d3d9::GetShaderCallCount();
    EXPECT_EQ(Compile(Hrdw::TS_PIXELSHADER, kPixel), Hrdw::SHADER_NULL_PIXEL);
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "CreatePixelShader"), 0);
    // Binding the null pixel program counts as success although no device call is made, whereas
    // setting a constant in this mode returns false.
    EXPECT_TRUE(Hrdw::SetShaderProgram(Hrdw::SHADER_NULL_PIXEL));
    const float constant[4] = {};
    EXPECT_FALSE(Hrdw::SetPixelShaderConstantF(0, constant, 1));
    Hrdw::InternalUpdatePixelMapping(0, 1, constant);
    EXPECT_EQ(d3d9::GetShaderCallCount(), calls);
    Hrdw::ReleaseShaderProgram(Hrdw::SHADER_NULL_PIXEL);
    // Vertex programs are made as in any mode.
    EXPECT_EQ(Compile(Hrdw::TS_VERTEXSHADER, kVertex), 2);
}

TEST_F(HrdwShaderTest, BindingTheBoundIdAgainSkipsTheDevice) {
    InitWindowed();
    const Hrdw::ShaderId vertex = Compile(Hrdw::TS_VERTEXSHADER, kVertex);
    // Read after the compile, so that only the binds below are measured.
    const unsigned long calls = d3d9::GetShaderCallCount();
    EXPECT_TRUE(Hrdw::SetShaderProgram(vertex));
    EXPECT_TRUE(Hrdw::SetShaderProgram(vertex));
    EXPECT_EQ(d3d9::GetShaderCallCount(), calls + 1);
    // A released program is no longer bound, so its id reaches the device when it comes back.
    Hrdw::ReleaseShaderProgram(vertex);
    // The same id must come back, or the next bind would reach the device simply because the id
    // differs. With the id equal, calls + 2 shows that the release cleared the remembered binding.
    EXPECT_EQ(Compile(Hrdw::TS_VERTEXSHADER, kVertex), vertex);
    EXPECT_TRUE(Hrdw::SetShaderProgram(vertex));
    EXPECT_EQ(d3d9::GetShaderCallCount(), calls + 2);
}

TEST_F(HrdwShaderTest, MappingChecksCompareTheRegisterAndTheSize) {
    InitWindowed();
    const Hrdw::ShaderId vertex = Compile(Hrdw::TS_VERTEXSHADER, kVertex);
    // The arguments are the program, the first register, the size in floats and the uniform's
    // name. Two floats fit the single register c1.
    EXPECT_TRUE(Hrdw::InternalCheckMapping(vertex, 1, 2, "pOffsetTexCoord"));
    EXPECT_FALSE(Hrdw::InternalCheckMapping(vertex, 0, 2, "pOffsetTexCoord"));
    EXPECT_TRUE(Hrdw::InternalCheckMapping(vertex, 4, 16, "vpm"));
    // Twenty floats would need five registers, but a float4x4 holds four, so the check fails
    // although the register is right.
    EXPECT_FALSE(Hrdw::InternalCheckMapping(vertex, 4, 20, "vpm"));
    EXPECT_FALSE(Hrdw::InternalCheckMapping(vertex, 1, 4, "missing"));
    // The null program accepts any name, register and size, unlike a real program, for which an
    // unknown name fails.
    EXPECT_TRUE(Hrdw::InternalCheckMapping(Hrdw::SHADER_NULL_VERTEX, 7, 4, "anything"));
}

TEST_F(HrdwShaderTest, TheToolProgramsPassTheirLayoutChecks) {
    InitWindowed();
    tstest::ReportCapture capture;
    Hrdw::tools::SetCopyShaders(true, false, false);
    // The tools check their own constant layouts as they set up their programs, so a mismatch
    // there would show as a question here.
    EXPECT_EQ(capture.Questions(), 0);
    // Created in the order vsCopy, psCopy, vsCopyTex, psCopyTex.
    EXPECT_TRUE(Hrdw::InternalCheckMapping(4, 0, 2, "pOffsetTexCoord"));
    // With ids starting at 2, vsCopy is 2 and vsCopyTex is 4. A change in the creation order
    // breaks these numbers even if the programs stay the same.
    EXPECT_TRUE(Hrdw::InternalCheckMapping(2, 0, 4, "color"));
    // The same name one register off must fail, which proves that the passes above come from a
    // real comparison.
    EXPECT_FALSE(Hrdw::InternalCheckMapping(4, 1, 2, "pOffsetTexCoord"));
}

TEST_F(HrdwShaderTest, ABrokenProgramIsReportedWithTheCompilerMessage) {
    InitWindowed();
    tstest::ReportCapture capture;
    // The undeclared identifier makes the compile fail, and its name is what the test looks for in
    // the compiler's message.
    const Hrdw::ShaderId id = Compile(Hrdw::TS_PIXELSHADER, "float4 main() : COLOR { return undefinedName; }");
    EXPECT_GE(id, 2);
    EXPECT_NE(capture.Output().find("undefinedName"), std::string::npos) << capture.Output();
    // Two asserts follow from one failure: first the compile result, then the bytecode that was
    // not produced.
    EXPECT_TRUE(Reported(capture, "Assert has failed on hr == D3D_OK"));
    EXPECT_TRUE(Reported(capture, "Assert has failed on bcode"));
    // The id is live, without a shader: binding it draws without a pixel program.
    EXPECT_TRUE(Hrdw::SetShaderProgram(id));
    // A program that failed to compile has no constants to find, so the check fails here, whereas
    // the null programs pass it.
    EXPECT_FALSE(Hrdw::InternalCheckMapping(id, 0, 4, "colour"));
    Hrdw::ReleaseShaderProgram(id);
    // The failed program's id goes back through the normal release and is the next one handed out.
    EXPECT_EQ(Compile(Hrdw::TS_PIXELSHADER, kPixel), id);
}

TEST_F(HrdwShaderTest, AssemblyAndCgAreRefusedWithALiveId) {
    InitWindowed();
    tstest::ReportCapture capture;
    const DWORD tokens[8] = {0xFFFE0200, 0x0000FFFF};
    // Each of the three refusals below stops at a different assert, so each is checked right after
    // its own call. The single capture covers them all and would not show which call raised what.
    const Hrdw::ShaderId assembly = Hrdw::CreateShaderProgram(Hrdw::TS_VERTEXSHADER | Hrdw::TS_ASM, tokens,
                                                              sizeof(tokens), Hrdw::PROFILE_VS_2_0, nullptr, nullptr);
    EXPECT_TRUE(Reported(capture, "Assert has failed on hr == D3D_OK"));
    const Hrdw::ShaderId cg = Hrdw::CreateShaderProgramFromFile(Hrdw::TS_PIXELSHADER | Hrdw::TS_CG, "shader.cg",
                                                                Hrdw::PROFILE_PS_2_0, "main", nullptr);
    EXPECT_TRUE(Reported(capture, "Assert has failed on record.Lang.CGShader"));
    const Hrdw::ShaderId inMemory = Hrdw::CreateShaderProgram(Hrdw::TS_PIXELSHADER | Hrdw::TS_CG, kPixel,
                                                              sizeof(kPixel), Hrdw::PROFILE_PS_2_0, "main", nullptr);
    EXPECT_TRUE(Reported(capture, "Assert has failed on FALSE"));
    // A refused program still uses up an id, so the three take 2, 3 and 4 and each has to be
    // released.
    EXPECT_EQ(assembly, 2);
    EXPECT_EQ(cg, 3);
    EXPECT_EQ(inMemory, 4);
    EXPECT_TRUE(Hrdw::SetShaderProgram(cg));
    Hrdw::ReleaseShaderProgram(assembly);
    Hrdw::ReleaseShaderProgram(cg);
    Hrdw::ReleaseShaderProgram(inMemory);
    // Released ids are reused last in, first out: 4 was released last and is given first.
    EXPECT_EQ(Compile(Hrdw::TS_PIXELSHADER, kPixel), inMemory);
}

namespace {

// What the Cg compiler writes ahead of a vertex program: uniforms have an empty semantic field,
// and an array comes one element a line.
const char kCgListing[] = "// vs_2_x output by Cg compiler\n"
                          "//var float4x4 mvp :  : c[4], 4 : 1 : 1\n"
                          "//var float4 color :  : c[0] : 2 : 1\r\n"
                          "//var float3 IN.position : $vin.POSITION : POSITION : 0 : 1\n"
                          "//var float4 lights[0] :  : c[9] : 3 : 1\n"
                          "//var float4 lights[1] :  : c[8] : 3 : 1\n"
                          "//var float unused :  :  : 4 : 0\n"
                          "\t  //var float2 scale :  : c[1] : 5 : 1\n"
                          "//const c[2] = 0 1 0 0\n"
                          "dcl_position v0\n"
                          "m4x4 oPos, v0, c4";

// A reduced copy of a CGConstant that holds just the fields under test. The defaulted comparison
// lets whole lists be checked with one EXPECT_EQ.
struct CgRecord {
    std::string name;
    std::uint16_t reg, count;
    bool operator==(const CgRecord&) const = default;
};

// All programs share cgConstantA, so a program's records are a range in it. The caller must pass a
// range that lies within the table, as nothing here checks it.
std::vector<CgRecord> CgRecords(const std::uint32_t first, const std::uint32_t count) {
    std::vector<CgRecord> records;
    for (std::uint32_t i = first; i < first + count; ++i) {
        const Hrdw::CGConstant& c = Hrdw::cgConstantA[i];
        records.push_back({c.name, c.firstRegister, c.registerCount});
    }
    return records;
}

} // namespace

TEST_F(HrdwShaderTest, CgListingsGiveOneRecordPerUniform) {
    InitWindowed();
    tstest::ReportCapture capture;
    std::uint8_t count = 0;
    // Four of the listed uniforms give records. "c[4], 4" is register 4 with count 4, and a
    // missing count means 1. The two lights elements merge into one record at the lower register,
    // 8, with count 2. IN.position is skipped for its semantic and unused for its empty register
    // field; leading blanks and a carriage return do no harm.
    Hrdw::FindConstantRegisterInformation(kCgListing, count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(CgRecords(0, count),
              (std::vector<CgRecord>{{"mvp", 4, 4}, {"color", 0, 1}, {"lights", 8, 2}, {"scale", 1, 1}}));
    // Each record is also printed as it is made, as name, first register and count.
    EXPECT_EQ(capture.Output(), "mvp : 4 , 4 \ncolor : 0 , 1 \nlights : 8 , 2 \nscale : 1 , 1 \n");
    EXPECT_TRUE(capture.Errors().empty());

    // A second program's records follow; a name may come back there. A broken resource field is
    // reported and the line still read.
    Hrdw::FindConstantRegisterInformation("//var float4 color :  : c[3x] : 0 : 1\n"
                                          "//var float4x3 bones :  : c[10], 3x : 1 : 1\n",
                                          count);
    ASSERT_EQ(count, 2);
    // The new records start at index 4, behind the first program's. The digits ahead of the stray
    // x still count, so "c[3x]" gives register 3 and ", 3x" gives count 3.
    EXPECT_EQ(CgRecords(4, count), (std::vector<CgRecord>{{"color", 3, 1}, {"bones", 10, 3}}));
    EXPECT_TRUE(Reported(capture, "Assert has failed on *stop == ']'"));
    EXPECT_TRUE(Reported(capture, "Assert has failed on *stop == ' '"));

    // A listing without uniforms must set the count to 0, not leave the earlier 2, and must not
    // touch the table.
    Hrdw::FindConstantRegisterInformation("dcl_position v0\n", count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Hrdw::cgConstantA.size(), 6u);
}

TEST_F(HrdwShaderTest, CgMappingChecksReadTheProgramsOwnRecords) {
    InitWindowed();
    Hrdw::ShaderId ids[2] = {};
    const char* const listings[2] = {kCgListing, "//var float4 color :  : c[3] : 0 : 1\n"};
    for (int i = 0; i < 2; ++i) {
        tstest::ReportCapture capture;
        // The creation raises asserts yet returns a live id. The capture inside the loop takes
        // those reports and ends before the checks start.
        ids[i] = Hrdw::CreateShaderProgramFromFile(Hrdw::TS_VERTEXSHADER | Hrdw::TS_CG, "shader.cg",
                                                   Hrdw::PROFILE_VS_2_0, "main", nullptr);
        // What the program's creation would have done with a compiler.
        Hrdw::ShaderRecord& record = Hrdw::shaderA.records[ids[i]];
        // The start index has to be read before the parse, which appends this program's records at
        // the end of the table.
        record.firstConstant = std::uint16_t(Hrdw::cgConstantA.size());
        Hrdw::FindConstantRegisterInformation(listings[i], record.constantCount);
    }
    struct Case {
        int program;
        std::uint32_t reg, floats;
        const char* name;
        bool passes;
    };
    // Sizes round up to whole registers, so two floats pass for color. For mvp, twelve floats are
    // three registers against four and fail. The rows for program 1 show that a lookup stays
    // within its own range: color is at 3 there and not 0, and mvp is not found although program 0
    // has it.
    const Case cases[] = {
        {0, 4, 16, "mvp", true},    {0, 4, 12, "mvp", false},    {0, 5, 16, "mvp", false},  {0, 0, 4, "color", true},
        {0, 0, 2, "color", true},   {0, 3, 4, "color", false},   {0, 8, 8, "lights", true}, {0, 8, 2, "lights", true},
        {0, 9, 8, "lights", false}, {0, 0, 4, "missing", false}, {1, 3, 4, "color", true},  {1, 0, 4, "color", false},
        {1, 4, 16, "mvp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of program " + std::to_string(c.program));
        EXPECT_EQ(Hrdw::InternalCheckMapping(ids[c.program], c.reg, c.floats, c.name), c.passes);
    }
}
