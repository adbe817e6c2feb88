#pragma once
// The Cg runtime, as far as the engine calls it. No Cg compiler is available here: a context
// can be had, but every program creation reports that and fails.

#include "win32/Types.h"

struct _CGcontext;
struct _CGprogram;
using CGcontext = _CGcontext*;
using CGprogram = _CGprogram*;
using CGbool = int;

enum CGenum : int {
    CG_SOURCE = 4112,
    CG_COMPILED_PROGRAM = 4106,
};

enum CGprofile : int {
    CG_PROFILE_UNKNOWN = 6145,
};

CGcontext cgCreateContext();
CGbool cgIsContext(CGcontext context);
void cgDestroyContext(CGcontext context);
// Always null, after a line on stderr saying that Cg is not available.
CGprogram cgCreateProgramFromFile(CGcontext context, CGenum programType, const char* programFile, CGprofile profile,
                                  const char* entry, const char** args);
// The compiled program's text (CG_COMPILED_PROGRAM); null for a null program.
const char* cgGetProgramString(CGprogram program, CGenum pname);
