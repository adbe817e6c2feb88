/*
 * The defaults do nothing: Draw reports success without using its arguments, and DrawShadow leaves
 * the caster chain as it was.
 */
#include "RhDrawable.h"

#include "core/TsCore_Assert.h"

std::uint32_t RhDrawable::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhDrawable* RhDrawable::Create() {
    return Initialised(new RhDrawable());
}

bool RhDrawable::Draw(RhCamera* const, const float) {
    return true;
}

void RhDrawable::DrawShadow(RhCamera* const, RhLight* const, const std::uint8_t, RhDrawable** const,
                            RhDrawable** const) {}
