// The Cg stand-in: contexts exist, programs never do.

#include "cg/Cg.h"

#include <gtest/gtest.h>

TEST(CgTest, ContextsExistButNoProgramCanBeCreated) {
    const CGcontext context = cgCreateContext();
    EXPECT_TRUE(cgIsContext(context));
    EXPECT_FALSE(cgIsContext(nullptr));
    EXPECT_EQ(cgCreateProgramFromFile(context, CG_SOURCE, "shader.cg", CGprofile(6155), "main", nullptr), nullptr);
    EXPECT_EQ(cgGetProgramString(nullptr, CG_COMPILED_PROGRAM), nullptr);
    cgDestroyContext(context);
}
