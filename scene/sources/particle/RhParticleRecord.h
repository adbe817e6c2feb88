#pragma once
// One particle of a system's pool, as emitters (the game's among them) write it in place: 64 bytes,
// linked into the free list or a group through its next field.

#include "core/TsCore_MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct RhParticleRecord {
    ts::math::Vec3 offset;       // added to the position when drawn; cleared after each step
    ts::math::Vec3 position;     // world position
    ts::math::Vec3 velocity;     // units per second
    ts::math::Vec3 acceleration; // units per second squared; cleared after each step
    float age;                   // seconds lived
    float lifetime;              // seconds; the particle dies once its age exceeds it
    std::uint32_t color;         // written by emitters, not used by the drawing
    std::uint32_t next;          // the next particle of the list it belongs to
};

static_assert(sizeof(RhParticleRecord) == 64, "the game writes pool records in place");
static_assert(offsetof(RhParticleRecord, age) == 48 && offsetof(RhParticleRecord, next) == 60);
static_assert(std::is_trivially_copyable_v<RhParticleRecord>);
