#include "cg/Cg.h"

#include <cstdio>

struct _CGcontext {};

CGcontext cgCreateContext() {
    return new _CGcontext;
}

CGbool cgIsContext(const CGcontext context) {
    return context != nullptr ? 1 : 0;
}

void cgDestroyContext(const CGcontext context) {
    delete context;
}

CGprogram cgCreateProgramFromFile(CGcontext, CGenum, const char* const programFile, CGprofile, const char*,
                                  const char**) {
    std::fprintf(stderr, "Cg: cannot compile %s: no Cg compiler is available\n",
                 programFile != nullptr ? programFile : "(null)");
    return nullptr;
}

// No program is ever made, so there is no text to give.
const char* cgGetProgramString(CGprogram, CGenum) {
    return nullptr;
}
