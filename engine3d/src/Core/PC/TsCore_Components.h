#pragma once
// The engine components the core starts, steps and stops, each phase in its fixed order, all
// listed in one table (TsCore_Components.cpp).

namespace ts::core::component {

enum Phase : int {
    PHASE_INIT,
    PHASE_UPDATE,
    PHASE_SHUT,
};

// Graphics device states the core acts on.
enum DeviceState : int {
    DEVICE_STATE_LOST = 1,
    DEVICE_STATE_RESETTABLE = 3,
};

// The components that can be started on their own, as bits.
enum Component : unsigned {
    COMPONENT_MEM = 1u << 0,
    COMPONENT_LIBC = 1u << 1,
    COMPONENT_MATH = 1u << 2,
    COMPONENT_FILE = 1u << 3,
    COMPONENT_NET = 1u << 4,
    COMPONENT_CTRL = 1u << 5,
    COMPONENT_NVR = 1u << 6,
    COMPONENT_CLOCK = 1u << 7,
};

// A component that fails to start is logged; the others still start.
void InitAll();
void UpdateAll();
void ShutAll();
// Only the given components, each phase in its order (tests start the part of the core they use).
// False when one of them fails to start; the others still start.
bool InitSome(unsigned components);
void ShutSome(unsigned components);
void OpenMemoryLog();
// Lets the graphics device update its state, then returns that state.
int UpdateDeviceState();
void ResetDevice();

// Test seam: while a hook is set it stands in for every step the core runs, in order, whether or
// not the step has work. Its result is the step's: an init succeeded when non-zero; the device
// state for "hrdw state"; ignored otherwise.
using Hook = int (*)(void* context, Phase phase, const char* step);
void SetHook(Hook hook, void* context);

} // namespace ts::core::component
