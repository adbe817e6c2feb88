/*
 * Rewrites a vertex shader's constant block, as text, into an array of structures that a draw can
 * index. MakeRegisterSlots finds the block, ReadMembers splits its body into members, and
 * StructureMembers turns their explicit offsets into padding and measures the result. The members
 * are views into the shader text, so the text is replaced only as the last step, when everything
 * needed has been copied out. Code that uses `ts_vc` stays as it is, because a macro of that name
 * picks the slot; RegisterSlotGlsl supplies the index the macro expands to.
 */
#include "RegisterSlots.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace d3d9 {

namespace {

constexpr std::string_view kBlock = "uniform ts_VertexConstants";
constexpr std::string_view kInstance = "ts_vc";
constexpr std::size_t kRegisterBytes = 16;

enum class Order { Unsaid, Row, Column };

// One member of the block, as the compiler wrote it.
struct Member {
    std::string_view declaration; // without its layout
    Order order = Order::Unsaid;
    bool placed = false; // at an offset of its own
    std::size_t offset = 0;
};

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool StartsWith(const std::string_view text, const std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The whole text must be digits: an empty text, a leading space or a suffix as in "64u" is
// refused, so callers trim first.
bool ReadNumber(const std::string_view text, std::size_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// Splits off the layout qualifiers: "layout(row_major, offset = 64) mat4 m" gives Order::Row,
// offset 64 and the declaration "mat4 m". A qualifier it does not know fails the member, since
// dropping it could change the layout unnoticed.
bool ReadMember(std::string_view text, Member& member) {
    text = Trimmed(text);
    if (StartsWith(text, "layout(")) {
        const std::size_t close = text.find(')');
        if (close == std::string_view::npos) {
            return false;
        }
        std::string_view qualifiers = text.substr(7, close - 7);
        text = Trimmed(text.substr(close + 1));
        while (!qualifiers.empty()) {
            const std::size_t comma = qualifiers.find(',');
            const std::string_view qualifier = Trimmed(qualifiers.substr(0, comma));
            qualifiers = comma == std::string_view::npos ? std::string_view() : qualifiers.substr(comma + 1);
            if (qualifier == "row_major" || qualifier == "column_major") {
                member.order = qualifier == "row_major" ? Order::Row : Order::Column;
            } else if (StartsWith(qualifier, "offset")) {
                const std::size_t equals = qualifier.find('=');
                member.placed = equals != std::string_view::npos &&
                                ReadNumber(Trimmed(qualifier.substr(equals + 1)), member.offset);
                if (!member.placed) {
                    return false;
                }
            } else {
                return false;
            }
        }
    }
    member.declaration = text;
    return !text.empty();
}

// Columns and rows of a float, vector or matrix type; false for any other.
bool Shape(std::string_view type, std::size_t& columns, std::size_t& rows) {
    if (type == "float") {
        columns = rows = 1;
        return true;
    }
    const auto digit = [](const char c) { return c >= '2' && c <= '4'; };
    if (type.size() == 4 && StartsWith(type, "vec") && digit(type[3])) {
        columns = 1;
        rows = std::size_t(type[3] - '0');
        return true;
    }
    if (type.size() == 4 && StartsWith(type, "mat") && digit(type[3])) {
        columns = rows = std::size_t(type[3] - '0');
        return true;
    }
    // GLSL names columns first: mat4x3 has 4 columns of 3 rows.
    if (type.size() == 6 && StartsWith(type, "mat") && digit(type[3]) && type[4] == 'x' && digit(type[5])) {
        columns = std::size_t(type[3] - '0');
        rows = std::size_t(type[5] - '0');
        return true;
    }
    return false;
}

// The member's std140 size; 0 when it is not made of floats.
std::size_t Bytes(const Member& member, const bool rowMajorBlock) {
    const std::string_view declaration = member.declaration;
    const std::size_t space = declaration.find(' ');
    std::size_t columns = 0;
    std::size_t rows = 0;
    if (space == std::string_view::npos || !Shape(declaration.substr(0, space), columns, rows)) {
        return 0;
    }
    std::size_t elements = 1;
    const std::size_t open = declaration.find('[');
    const bool array = open != std::string_view::npos;
    // The array size must be a literal number; a named constant leaves the member unsized.
    if (array && !ReadNumber(declaration.substr(open + 1, declaration.find(']', open) - open - 1), elements)) {
        return 0;
    }
    if (columns > 1) {
        // A matrix is an array of its columns, or of its rows when row-major.
        return elements * (rowMajorBlock ? rows : columns) * kRegisterBytes;
    }
    // Under std140 each array element fills a whole register: float[3] takes 48 bytes, while a
    // lone vec3 takes 12.
    return array ? elements * kRegisterBytes : rows * sizeof(float);
}

// Members that fill the block from `at` to `to`, floats up to a register, registers, floats.
void AppendPadding(std::string& members, std::size_t at, const std::size_t to, int& pads) {
    // The caller's counter numbers the pads across the whole structure, as two members may not
    // share a name.
    const auto pad = [&](const std::string& declaration) {
        members.append("    ").append(declaration).append(" ts_pad").append(std::to_string(pads++));
    };
    // A vec4 can start only on a register boundary, so floats lead up to it. From 20 to 72 this
    // gives three floats (20 to 32), vec4[2] (32 to 64) and two floats (64 to 72).
    while (at < to && at % kRegisterBytes != 0) {
        pad("float");
        members.append(";\n");
        at += sizeof(float);
    }
    // The difference is unsigned, so `at` must not be past `to`; the caller refuses offsets that
    // go backwards.
    if (to - at >= kRegisterBytes) {
        pad("vec4");
        members.append("[").append(std::to_string((to - at) / kRegisterBytes)).append("];\n");
        at += (to - at) / kRegisterBytes * kRegisterBytes;
    }
    while (at < to) {
        pad("float");
        members.append(";\n");
        at += sizeof(float);
    }
}

// The members between the block's braces, each with the matrix order it says or implies.
bool ReadMembers(std::string_view body, std::vector<Member>& members) {
    // Text left after the last semicolon fails the block, unless it is only white space.
    while (!Trimmed(body).empty()) {
        const std::size_t semicolon = body.find(';');
        Member member;
        if (semicolon == std::string_view::npos || !ReadMember(body.substr(0, semicolon), member)) {
            return false;
        }
        body.remove_prefix(semicolon + 1);
        std::size_t columns = 0;
        std::size_t rows = 0;
        const std::string_view type = member.declaration.substr(0, member.declaration.find(' '));
        // GLSL stores matrices by columns unless told otherwise. Making that explicit lets the
        // caller notice a plain matrix beside a row_major one.
        if (member.order == Order::Unsaid && Shape(type, columns, rows) && columns > 1) {
            member.order = Order::Column;
        }
        members.push_back(member);
    }
    return true;
}

// The members as a structure's, their offsets made padding; `registers` is the structure's size,
// 0 when a member cannot be sized.
bool StructureMembers(const std::vector<Member>& members, const bool rowMajor, std::string& declarations,
                      std::size_t& registers) {
    std::size_t at = 0;
    bool sized = true;
    int pads = 0;
    for (const Member& member : members) {
        if (member.placed) {
            // Padding can only move a member forward, so an offset inside or before earlier
            // members cannot be expressed.
            if (member.offset < at) {
                return false;
            }
            AppendPadding(declarations, at, member.offset, pads);
            at = member.offset;
        }
        const std::size_t bytes = Bytes(member, rowMajor);
        if (bytes == 0 && member.placed) {
            return false;
        }
        // One member of unknown size makes the total unknown, but the declaration is still copied
        // and the rewrite can go on.
        sized = sized && bytes != 0;
        at += bytes;
        declarations.append("    ").append(member.declaration).append(";\n");
    }
    // Rounds up to whole registers: 52 bytes make (52 + 15) / 16 = 4. The minimum of 1 keeps 0
    // free to mean unsized.
    registers = sized ? std::max<std::size_t>((at + kRegisterBytes - 1) / kRegisterBytes, 1) : 0;
    return true;
}

} // namespace

bool MakeRegisterSlots(std::string& glsl, const bool fromDraw, GLuint* const slots) {
    *slots = 1;
    const std::size_t name = glsl.find(kBlock);
    if (name == std::string::npos) {
        return true;
    }
    const std::size_t lineStart = glsl.rfind('\n', name);
    // The replacement starts at the beginning of the line, so that a layout qualifier written
    // before `uniform` goes too.
    const std::size_t begin = lineStart == std::string::npos ? 0 : lineStart + 1;
    const std::size_t open = glsl.find('{', name);
    const std::size_t close = glsl.find('}', open);
    if (open == std::string::npos || close == std::string::npos) {
        return false;
    }
    const std::size_t instance = glsl.find_first_not_of(" \t\r\n", close + 1);
    if (instance == std::string::npos || glsl.compare(instance, kInstance.size(), kInstance) != 0) {
        return false;
    }
    const std::size_t end = glsl.find_first_not_of(" \t\r\n", instance + kInstance.size());
    // Requiring the semicolon right after the name refuses longer names that begin with `ts_vc`,
    // and instance arrays.
    if (end == std::string::npos || glsl[end] != ';') {
        return false;
    }
    std::vector<Member> members;
    if (!ReadMembers(std::string_view(glsl.data() + open + 1, close - open - 1), members)) {
        return false;
    }
    // The matrix order moves to the block, which a structure's members cannot carry.
    const auto says = [&](const Order order) {
        return std::any_of(members.begin(), members.end(), [&](const Member& m) { return m.order == order; });
    };
    const bool rowMajor = says(Order::Row);
    std::string declarations;
    std::size_t registers = 0;
    if ((rowMajor && says(Order::Column)) || !StructureMembers(members, rowMajor, declarations, registers)) {
        return false;
    }
    // A structure this cannot size is taken for a whole register file.
    constexpr std::size_t kWholeFile = 256;
    if (fromDraw) {
        *slots = GLuint(kSlotWindowRegisters / (registers != 0 ? std::min(registers, kWholeFile) : kWholeFile));
    }
    // The macro follows the block, so that a later `ts_vc.member` reads
    // `ts_vcs[ts_RegisterSlot].member` while the block's own text is not touched by it.
    const std::string block = "struct ts_VertexRegisters\n{\n" + declarations + "};\nlayout(std140" +
                              (rowMajor ? ", row_major" : "") + ") uniform ts_VertexConstants\n{\n    ts_VertexRegisters ts_vcs[" +
                              std::to_string(*slots) + "];\n};\n#define ts_vc ts_vcs[ts_RegisterSlot]\n";
    const std::size_t lineEnd = glsl.find('\n', end);
    glsl.replace(begin, (lineEnd == std::string::npos ? glsl.size() : lineEnd + 1) - begin, block);
    return true;
}

// gl_InstanceID does not include the base instance, so the two are added: instance 2 of a draw
// with base 5 reads slot 7. The strings are static, so the returned reference stays valid.
const std::string& RegisterSlotGlsl(const bool fromDraw) {
    static const std::string fromBaseInstance =
        "#extension GL_ARB_shader_draw_parameters : require\n#define ts_RegisterSlot (int(gl_BaseInstanceARB) + gl_InstanceID)\n";
    static const std::string first = "#define ts_RegisterSlot 0\n";
    return fromDraw ? fromBaseInstance : first;
}

} // namespace d3d9
