/*
 * Accepts a light image by size alone; the field values are not looked at.
 */
#include "RhLightMdl.h"

#include "RhModelCheck.h"

bool RhLightMdl::CheckImage(const void* /*inImage*/, const std::uint32_t inBSize, char* const outReason,
                            const std::uint32_t inReasonBSize) {
    return rh::mdl::CheckExactSize(inBSize, sizeof(rh::mdl::LightMdl), "light model", outReason, inReasonBSize);
}
