#pragma once
// One game controller of the engine's input layer as a button mask with edges, two sticks and two
// direction pads. Each pad claims a free controller when it is created; the scene core refreshes
// every pad once per frame. A pad whose controller disappears, or whose slot holds another kind of
// device after input was reopened, is detached for good and reads zeros.

#include "object/RhObject.h"

#include <cstdint>

namespace rh::pad {
void Shutdown();
} // namespace rh::pad

struct RhStick {
    float x;
    float y;
};

class RhPad : public RhObject {
public:
    // Claims the first free controller; null when none is free. The last Release frees the
    // controller for another pad.
    static RhPad* Create();
    std::uint32_t Release() override;

    void Update();

    std::uint32_t GetButtons() const { return buttons; }
    std::uint32_t GetPressed() const { return pressed; }
    std::uint32_t GetReleased() const { return released; }
    // Bit n mod 32 of the mask.
    bool IsDown(int inButton) const;
    bool IsPressed(int inButton) const;
    bool IsReleased(int inButton) const;

    // Inputs 0 and 1 (2 and 3 for the right stick) through the dead zone; 0 where the input's bit
    // is clear.
    RhStick GetLeftStick();
    RhStick GetRightStick();
    // (1, -1 or 0) from inputs 4/5 (x) and 6/7 (y).
    RhStick GetDirPad();
    // x from inputs 9/11, y from inputs 10/8.
    RhStick GetDirPad2();
    // The input layer has no force feedback: false.
    bool SetVibration(float inLow, float inHigh);

    // The controller's device slot; -1 when detached.
    int GetCtrlNo() const { return m_ctrlno; }

protected:
    RhPad() = default;
    ~RhPad() override = default;

    // No device, all masks clear.
    bool Init() override;
    void Shut() override;

private:
    void Attach(int inSlot);
    // Leaves the pad list and frees the claimed slot; nothing when detached.
    void Invalidate();
    // Still attached to a present controller; detaches otherwise.
    bool HasDevice();
    RhStick Stick(int inX, int inY);

    std::uint32_t buttons = 0;
    std::uint32_t pressed = 0;
    std::uint32_t released = 0;
    int m_ctrlno = -1;

    friend void rh_Pad_UpdateAll();
    friend void rh::pad::Shutdown();
};

// Every attached pad, in creation order.
void rh_Pad_UpdateAll();

namespace rh::pad {

// No pads, no controller claimed.
void Init();
// Detaches every pad and clears the claimed slots; the pads stay their creators' to release.
void Shutdown();
// Closes and reopens the input layer, which enumerates the controllers again.
void Reopen();

} // namespace rh::pad
