// The platform layers share one set of COM basics, so one file can use all of them.

#include "d3d9/Types.h"
#include "dinput8/DirectInputResults.h"
#include "dsound8/DirectSound.h"

#include <gtest/gtest.h>

TEST(ComTypesTest, TheLayersShareOneDeclarationOfTheCommonCodes) {
    static_assert(DIERR_INVALIDPARAM == E_INVALIDARG && DSERR_INVALIDPARAM == E_INVALIDARG);
    static_assert(DIERR_GENERIC == E_FAIL && DSERR_GENERIC == E_FAIL);
    static_assert(FAILED(D3DERR_INVALIDCALL) && SUCCEEDED(DS_NO_VIRTUALIZATION) && SUCCEEDED(D3D_OK));
    const GUID none = GUID_NULL;
    EXPECT_EQ(none, GUID{});
    EXPECT_FALSE(IID_IDirectSound3DBuffer == GUID_NULL);
}
