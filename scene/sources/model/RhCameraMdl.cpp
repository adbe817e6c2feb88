/*
 * Accepts only an image of exactly one camera record, and finds each controller's animation in it.
 */
#include "RhCameraMdl.h"

#include "RhModelCheck.h"

#include "resources/TsRscImage.h"

bool RhCameraMdl::CheckImage(const void* /*inImage*/, const std::uint32_t inBSize, char* const outReason,
                             const std::uint32_t inReasonBSize) {
    return rh::mdl::CheckExactSize(inBSize, sizeof(rh::mdl::CameraMdl), "camera model", outReason, inReasonBSize);
}

RscUID RhCameraMdl::GetAnimUID(const std::uint32_t inController) const {
    // Controller 0 reads slot 1, controller 1 reads slot 0, and from 2 on both numbers agree. The
    // range test keeps 8 and above out of the array.
    return inController < rh::mdl::kCameraControllerCount ? Record().animUIDs[rh::mdl::CameraAnimSlot(inController)]
                                                          : 0;
}

void RhCameraMdl::PinDependencies() {
    for (std::uint32_t k = 0; k < rh::mdl::kCameraControllerCount; ++k) {
        Pin(GetAnimUID(k), ts::rsc::kAnimFormat.classUID);
    }
}
