/*
 * Extracts the uniform constants and their registers from the text of a compiled Cg program by
 * reading its "//var" comment lines. FindConstantRegisterInformation walks the text line by line,
 * ParseVarLine picks each line apart, and the results are appended to the shared cgConstantA. The
 * caller has to note the array's size beforehand to know where its own entries begin.
 */
#include "TsHrdw_Shader.h"

#include "core/TsCore_Assert.h"
#include "core/TsLibC_Printf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Hrdw {

ts::sysvector<CGConstant> cgConstantA{ts::mem::ALLOC_FLAGS_2};

namespace {

constexpr char kVarTag[] = "//var ";
constexpr std::size_t kVarTagLength = sizeof(kVarTag) - 1;

bool IsLineEnd(const char c) {
    return c == '\0' || c == '\n' || c == '\r';
}

// The first `c` from `p` before the line ends; null for none.
const char* FindOnLine(const char* p, const char c) {
    for (; !IsLineEnd(*p); ++p) {
        if (*p == c) {
            return p;
        }
    }
    return nullptr;
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    return p;
}

struct VarLine {
    const char* name;
    std::size_t nameLength;
    std::uint16_t reg;
    std::uint16_t size;
};

// A uniform's line: its semantic field is empty ("name :  : c[4], 4 : ..."). Varyings, and lines
// without a register, give false.
bool ParseVarLine(const char* p, VarLine& out) {
    p = SkipBlanks(p);
    if (std::strncmp(p, kVarTag, kVarTagLength) != 0) {
        return false;
    }
    const char* const type = p + kVarTagLength;
    const char* const typeEnd = FindOnLine(type, ' ');
    if (typeEnd == nullptr) {
        return false;
    }
    out.name = typeEnd + 1;
    const char* nameEnd = out.name;
    // Stopping at '[' gives the elements m[0] and m[1] the same name m, which lets the caller
    // merge them.
    while (!IsLineEnd(*nameEnd) && *nameEnd != ' ' && *nameEnd != '[') {
        ++nameEnd;
    }
    out.nameLength = std::size_t(nameEnd - out.name);
    const char* const colon = FindOnLine(nameEnd, ':');
    if (colon == nullptr) {
        return false;
    }
    // A varying has its semantic between the two colons; a uniform has only blanks there, so the
    // next character is the second colon.
    const char* const semantic = SkipBlanks(colon + 1);
    if (*semantic != ':') {
        return false;
    }
    const char* const open = FindOnLine(semantic + 1, '[');
    if (open == nullptr) {
        return false;
    }
    char* stop = nullptr;
    out.reg = std::uint16_t(std::strtoul(open + 1, &stop, 10));
    TS_ASSERT(*stop == ']');
    out.size = 1;
    const char* const comma = FindOnLine(stop, ',');
    const char* const nextColon = FindOnLine(stop, ':');
    // A comma counts only before the next colon, where it introduces the register count. Without
    // one the constant takes a single register.
    if (comma != nullptr && (nextColon == nullptr || comma < nextColon)) {
        out.size = std::uint16_t(std::strtoul(comma + 2, &stop, 10));
        TS_ASSERT(*stop == ' ');
    }
    return true;
}

// Cuts the line's name to what a record can hold before comparing, so a long name still matches
// its own shortened copy.
bool SameName(const CGConstant& record, const VarLine& line) {
    const std::size_t length = std::min(line.nameLength, sizeof(record.name) - 1);
    return std::strncmp(record.name, line.name, length) == 0 && record.name[length] == '\0';
}

CGConstant MakeRecord(const VarLine& line) {
    CGConstant record = {};
    // The record starts zeroed and its last byte is never written, so the name is always
    // terminated.
    std::memcpy(record.name, line.name, std::min(line.nameLength, sizeof(record.name) - 1));
    record.firstRegister = line.reg;
    record.registerCount = line.size;
    return record;
}

} // namespace

void FindConstantRegisterInformation(const char* const text, std::uint8_t& outCount) {
    outCount = 0;
    const std::uint32_t first = cgConstantA.size();
    for (const char* line = text; *line != '\0';) {
        VarLine var = {};
        if (ParseVarLine(line, var)) {
            // The count is tested first so that the last entry of an earlier program is never
            // extended, even if its name is the same.
            if (outCount == 0 || !SameName(cgConstantA[cgConstantA.size() - 1], var)) {
                cgConstantA.push_back(MakeRecord(var));
                ++outCount;
            } else {
                // An array or a matrix listed element by element.
                CGConstant& last = cgConstantA[cgConstantA.size() - 1];
                // Elements may come in any order: m[1] at register 5 followed by m[0] at 4, one
                // register each, become first register 4 and count 2.
                last.firstRegister = std::min(last.firstRegister, var.reg);
                last.registerCount = std::uint16_t(last.registerCount + var.size);
            }
        }
        while (!IsLineEnd(*line)) {
            ++line;
        }
        // Skips whole runs of line ends, so both "\r\n" and empty lines are passed over.
        while (*line == '\n' || *line == '\r') {
            ++line;
        }
    }
    for (std::uint32_t i = first; i < cgConstantA.size(); ++i) {
        const CGConstant& record = cgConstantA[i];
        ts::libc::Printf("%s : %u , %u \n", record.name, unsigned(record.firstRegister),
                         unsigned(record.registerCount));
    }
}

} // namespace Hrdw
