/*
 * Forwards requests and the idle test to the loader's shared state; a handle keeps no queue of its
 * own.
 */
#include "RhLoad.h"

#include "RhLoader.h"
#include "core/TsCore_Assert.h"

std::uint32_t RhLoad::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhLoad* RhLoad::Create() {
    return Initialised(new RhLoad());
}

void RhLoad::Load(const RscUID inUID) {
    rh::load::Request(inUID);
}

bool RhLoad::IsDone() const {
    return rh::load::IsIdle();
}

bool RhLoad::LoadNow(const RscUID inUID) {
    RhLoad* const load = Create();
    if (load == nullptr) {
        return false;
    }
    load->Load(inUID);
    // This waits for the whole loader, so UIDs queued earlier through other handles must finish
    // too.
    const bool done = rh::load::WaitUntilIdle();
    load->Release();
    return done;
}
