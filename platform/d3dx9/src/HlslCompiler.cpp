#include "HlslCompiler.h"

#include "d3d9/Caps.h"
#include "d3d9/ShaderCode.h"

#define ENABLE_HLSL
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <cstring>
#include <map>

namespace d3dx9 {

namespace {

struct Profile {
    const char* name;
    DWORD version;
};

constexpr Profile kProfiles[] = {
    {"vs_1_1", D3DVS_VERSION(1, 1)}, {"vs_2_0", D3DVS_VERSION(2, 0)}, {"vs_2_a", D3DVS_VERSION(2, 1)},
    {"vs_3_0", D3DVS_VERSION(3, 0)}, {"ps_1_1", D3DPS_VERSION(1, 1)}, {"ps_1_4", D3DPS_VERSION(1, 4)},
    {"ps_2_0", D3DPS_VERSION(2, 0)}, {"ps_2_a", D3DPS_VERSION(2, 1)}, {"ps_2_b", D3DPS_VERSION(2, 2)},
    {"ps_3_0", D3DPS_VERSION(3, 0)},
};

constexpr EShMessages kMessages = EShMessages(EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgHlslOffsets);

struct Usage {
    const char* semantic;
    DWORD usage;
};

constexpr Usage kUsages[] = {
    {"POSITION", 0}, {"BLENDWEIGHT", 1}, {"BLENDINDICES", 2}, {"NORMAL", 3}, {"PSIZE", 4},
    {"TEXCOORD", 5}, {"TANGENT", 6},     {"BINORMAL", 7},     {"COLOR", 10}, {"FOG", 11},
};

const Profile* FindProfile(const char* const name) {
    for (const Profile& profile : kProfiles) {
        if (name != nullptr && std::strcmp(profile.name, name) == 0) {
            return &profile;
        }
    }
    return nullptr;
}

struct Semantic {
    std::string name;
    DWORD index;
};

// "TEXCOORD1" as {"TEXCOORD", 1}, "COLOR" as {"COLOR", 0}, upper case; SV_ names as their
// Direct3D 9 equivalents.
Semantic ParseSemantic(const char* const text) {
    std::string upper;
    for (const char* c = text; *c != '\0'; ++c) {
        upper += (*c >= 'a' && *c <= 'z') ? char(*c - 'a' + 'A') : *c;
    }
    std::size_t digits = upper.size();
    while (digits > 0 && upper[digits - 1] >= '0' && upper[digits - 1] <= '9') {
        --digits;
    }
    const DWORD index = digits < upper.size() ? DWORD(std::stoul(upper.substr(digits))) : 0;
    std::string name = upper.substr(0, digits);
    if (name == "SV_POSITION") {
        name = "POSITION";
    } else if (name == "SV_TARGET") {
        name = "COLOR";
    }
    return {name, index};
}

struct Reflection {
    std::vector<ShaderInput> inputs;
    std::vector<ConstantInfo> constants;
};

// Renames what the stage reads and writes as d3d9/ShaderCode.h says; false with a message for
// what the device cannot take.
bool RenameInterface(const spvc_compiler compiler, const spvc_resources resources, const bool vertex,
                     Reflection& reflection, std::string& messages) {
    const spvc_reflected_resource* list = nullptr;
    std::size_t count = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
    for (std::size_t i = 0; i < count; ++i) {
        const char* const text =
            spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationHlslSemanticGOOGLE);
        const Semantic semantic = ParseSemantic(text);
        std::string name = "ts_v_" + semantic.name + std::to_string(semantic.index);
        if (vertex) {
            const Usage* usage = nullptr;
            for (const Usage& u : kUsages) {
                usage = semantic.name == u.semantic ? &u : usage;
            }
            if (usage == nullptr) {
                messages += std::string("error: unsupported vertex input semantic ") + text + "\n";
                return false;
            }
            reflection.inputs.push_back({usage->usage, semantic.index});
            name = "ts_in" + std::to_string(usage->usage) + "_" + std::to_string(semantic.index);
        }
        spvc_compiler_set_name(compiler, list[i].id, name.c_str());
        spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
    }
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    for (std::size_t i = 0; i < count; ++i) {
        const char* const text =
            spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationHlslSemanticGOOGLE);
        const Semantic semantic = ParseSemantic(text);
        if (vertex) {
            const std::string name =
                semantic.name == "POSITION" ? "ts_Position" : "ts_v_" + semantic.name + std::to_string(semantic.index);
            spvc_compiler_set_name(compiler, list[i].id, name.c_str());
            spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
        } else if (semantic.name == "COLOR") {
            const std::string name = "ts_o_COLOR" + std::to_string(semantic.index);
            spvc_compiler_set_name(compiler, list[i].id, name.c_str());
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, semantic.index);
        } else {
            messages += std::string("error: unsupported pixel output semantic ") + text + "\n";
            return false;
        }
    }
    return true;
}

// Every member of the global block is a float register range; samplers keep their registers.
bool ReflectConstants(const spvc_compiler compiler, const spvc_resources resources, const bool vertex,
                      Reflection& reflection, std::string& messages) {
    const spvc_reflected_resource* list = nullptr;
    std::size_t count = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (std::size_t i = 0; i < count; ++i) {
        const spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].base_type_id);
        const unsigned members = spvc_type_get_num_member_types(type);
        for (unsigned m = 0; m < members; ++m) {
            const spvc_type member = spvc_compiler_get_type_handle(compiler, spvc_type_get_member_type(type, m));
            if (spvc_type_get_basetype(member) != SPVC_BASETYPE_FP32) {
                messages += std::string("error: constant ") +
                            spvc_compiler_get_member_name(compiler, list[i].base_type_id, m) +
                            " is not made of floats\n";
                return false;
            }
            unsigned offset = 0;
            std::size_t size = 0;
            spvc_compiler_type_struct_member_offset(compiler, type, m, &offset);
            spvc_compiler_get_declared_struct_member_size(compiler, type, m, &size);
            reflection.constants.push_back({spvc_compiler_get_member_name(compiler, list[i].base_type_id, m),
                                            D3DXRS_FLOAT4, offset / 16, UINT((size + 15) / 16), UINT(size)});
        }
        const char* const block = vertex ? "ts_VertexConstants" : "ts_PixelConstants";
        spvc_compiler_set_name(compiler, list[i].base_type_id, block);
        spvc_compiler_set_name(compiler, list[i].id, vertex ? "ts_vc" : "ts_pc");
        spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationBinding);
    }
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &list, &count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned unit = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding);
        reflection.constants.push_back({list[i].name, D3DXRS_SAMPLER, unit, 1, 0});
        const std::string name = "ts_s" + std::to_string(unit);
        spvc_compiler_set_name(compiler, list[i].id, name.c_str());
        spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationBinding);
    }
    return true;
}

// GLSL 330 with the entry renamed ts_main; empty on failure, with a message.
std::string CrossCompile(const std::vector<unsigned>& spirv, const bool vertex, Reflection& reflection,
                         std::string& messages) {
    spvc_context context = nullptr;
    if (spvc_context_create(&context) != SPVC_SUCCESS) {
        messages += "error: SPIR-V translator unavailable\n";
        return {};
    }
    std::string text;
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    spvc_compiler_options options = nullptr;
    spvc_resources resources = nullptr;
    const char* glsl = nullptr;
    if (spvc_context_parse_spirv(context, spirv.data(), spirv.size(), &ir) == SPVC_SUCCESS &&
        spvc_context_create_compiler(context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) ==
            SPVC_SUCCESS &&
        spvc_compiler_create_compiler_options(compiler, &options) == SPVC_SUCCESS) {
        spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
        spvc_compiler_install_compiler_options(compiler, options);
        spvc_compiler_create_shader_resources(compiler, &resources);
        if (RenameInterface(compiler, resources, vertex, reflection, messages) &&
            ReflectConstants(compiler, resources, vertex, reflection, messages)) {
            if (spvc_compiler_compile(compiler, &glsl) == SPVC_SUCCESS) {
                text = glsl;
            } else {
                messages += std::string("error: ") + spvc_context_get_last_error_string(context) + "\n";
            }
        }
    } else {
        messages += std::string("error: ") + spvc_context_get_last_error_string(context) + "\n";
    }
    spvc_context_destroy(context);
    const std::size_t entry = text.find("\nvoid main()\n");
    if (entry == std::string::npos) {
        if (!text.empty()) {
            messages += "error: no entry point in the translated program\n";
        }
        return {};
    }
    text.replace(entry, 13, "\nvoid ts_main()\n");
    return text;
}

std::string Preamble(const D3DXMACRO* defines) {
    std::string preamble;
    for (const D3DXMACRO* macro = defines; macro != nullptr && macro->Name != nullptr; ++macro) {
        preamble += std::string("#define ") + macro->Name + " " +
                    (macro->Definition != nullptr ? macro->Definition : "") + "\n";
    }
    return preamble;
}

CompiledShader Compile(const std::string& source, const std::string& preamble, const char* const entry,
                       const Profile& profile) {
    // Once for the run; glslang keeps its tables until the process ends.
    [[maybe_unused]] static const bool initialised = glslang::InitializeProcess();
    const bool vertex = IsVertexShaderVersion(profile.version);
    const EShLanguage stage = vertex ? EShLangVertex : EShLangFragment;
    CompiledShader result = {false, {}, {}, {}};
    glslang::TShader shader(stage);
    const char* const strings[] = {source.c_str()};
    const int lengths[] = {int(source.size())};
    shader.setStringsWithLengths(strings, lengths, 1);
    shader.setPreamble(preamble.c_str());
    shader.setEntryPoint(entry);
    shader.setSourceEntryPoint(entry);
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setHlslIoMapping(true);
    shader.setEnvTargetHlslFunctionality1();
    shader.setAutoMapLocations(true);
    shader.setAutoMapBindings(true);
    if (!shader.parse(GetDefaultResources(), 100, false, kMessages)) {
        result.messages = shader.getInfoLog();
        return result;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(kMessages)) {
        result.messages = program.getInfoLog();
        return result;
    }
    std::vector<unsigned> spirv;
    glslang::GlslangToSpv(*program.getIntermediate(stage), spirv);
    Reflection reflection;
    const std::string glsl = CrossCompile(spirv, vertex, reflection, result.messages);
    if (glsl.empty()) {
        return result;
    }
    const ShaderCodeHeader header = {kShaderCodeMagic, profile.version, DWORD(reflection.inputs.size()),
                                     DWORD(glsl.size() + 1)};
    const std::size_t inputBytes = reflection.inputs.size() * sizeof(ShaderInput);
    result.code.resize(sizeof(header) + inputBytes + glsl.size() + 1);
    std::memcpy(result.code.data(), &header, sizeof(header));
    if (inputBytes != 0) {
        std::memcpy(result.code.data() + sizeof(header), reflection.inputs.data(), inputBytes);
    }
    std::memcpy(result.code.data() + sizeof(header) + inputBytes, glsl.c_str(), glsl.size() + 1);
    result.constants = std::move(reflection.constants);
    result.succeeded = true;
    return result;
}

} // namespace

const CompiledShader& CompileHlsl(const char* const source, const std::size_t length, const D3DXMACRO* const defines,
                                  const char* const entry, const char* const profileName) {
    static std::map<std::string, CompiledShader> cache;
    const std::string text(source, length);
    const std::string preamble = Preamble(defines);
    const std::string entryName = entry != nullptr ? entry : "";
    const std::string key =
        std::string(profileName != nullptr ? profileName : "") + '\0' + entryName + '\0' + preamble + '\0' + text;
    const auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second;
    }
    const Profile* const profile = FindProfile(profileName);
    CompiledShader compiled = {false, {}, {}, {}};
    if (profile == nullptr) {
        compiled.messages = std::string("error: unknown profile ") + (profileName != nullptr ? profileName : "(null)");
    } else if (entryName.empty()) {
        compiled.messages = "error: no entry point";
    } else {
        compiled = Compile(text, preamble, entryName.c_str(), *profile);
    }
    return cache.emplace(key, std::move(compiled)).first->second;
}

} // namespace d3dx9
