/*
 * Both reports print a single line under the same prefix, differing in the word error or warning,
 * and return.
 */
#include "RhReport.h"

#include "core/TsLibC_Printf.h"

namespace rh::report {

void DataFault(const char* const inFunction, const char* const inText) {
    ts::libc::Printf("<Tarsel> error in %s: %s\n", inFunction, inText);
}

void Warning(const char* const inFunction, const char* const inText) {
    ts::libc::Printf("<Tarsel> warning in %s: %s\n", inFunction, inText);
}

} // namespace rh::report
