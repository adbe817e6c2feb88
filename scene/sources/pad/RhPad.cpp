/*
 * Turns joysticks of the input layer into pads with button masks and edges. Create claims a free
 * slot and enters the pad in padA, the shared list and slot mask. rh_Pad_UpdateAll then refreshes
 * the listed pads, and the button queries answer from the masks of the last update. A pad whose
 * device is gone detaches itself when HasDevice next looks, and it never gets a slot again.
 */
#include "RhPad.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Ctrl.h"

namespace {

constexpr int kPadInputs = 24;

} // namespace

// The attached pads in creation order. Each holds a slot of its own, so the list never holds more
// than the input layer has slots.
struct RhPadList {
    RhPad* pads[ts::ctrl::MAX_DEVICES];
    int count;
    std::uint64_t padMask;

    void Append(RhPad* const inPad) { pads[count++] = inPad; }
    // Closes the gap by moving the later pads down, which keeps the creation order; a pad not in
    // the list changes nothing.
    void Remove(const RhPad* const inPad) {
        for (int i = 0; i < count; ++i) {
            if (pads[i] == inPad) {
                for (int j = i + 1; j < count; ++j) {
                    pads[j - 1] = pads[j];
                }
                --count;
                return;
            }
        }
    }
};

namespace {

RhPadList padA = {};

// Free means a joystick whose padMask bit is clear: slot 3 is bit 3, value 8. The shifted one is
// 64 bits wide so that slots above 31 have a bit too.
bool IsFreeJoystick(const int inSlot) {
    const ts::ctrl::DevInfo* const info = ts::ctrl::GetDevInfo(inSlot);
    return info != nullptr && info->kind == ts::ctrl::KIND_JOYSTICK &&
           (padA.padMask & (std::uint64_t(1) << inSlot)) == 0;
}

// The positive input wins when both are held.
float Direction(const std::uint32_t inButtons, const int inPositive, const int inNegative) {
    if ((inButtons & (1u << inPositive)) != 0) {
        return 1.0f;
    }
    return (inButtons & (1u << inNegative)) != 0 ? -1.0f : 0.0f;
}

} // namespace

RhPad* RhPad::Create() {
    for (int slot = 0; slot < ts::ctrl::GetMaxDevices(); ++slot) {
        if (IsFreeJoystick(slot)) {
            RhPad* const pad = Initialised(new RhPad());
            if (pad != nullptr) {
                pad->Attach(slot);
            }
            return pad;
        }
    }
    return nullptr;
}

std::uint32_t RhPad::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

bool RhPad::Init() {
    if (!RhObject::Init()) {
        return false;
    }
    buttons = 0;
    pressed = 0;
    released = 0;
    m_ctrlno = -1;
    return true;
}

void RhPad::Shut() {
    Invalidate();
    RhObject::Shut();
}

void RhPad::Attach(const int inSlot) {
    padA.Append(this);
    padA.padMask |= std::uint64_t(1) << inSlot;
    // The slot must be set before Update, since HasDevice takes a negative one as detached.
    m_ctrlno = inSlot;
    Update();
    // A button held at creation is not a press.
    pressed = 0;
    released = 0;
}

void RhPad::Invalidate() {
    if (m_ctrlno < 0) {
        // The slot number doubles as the attached flag, so a second call, such as Shut after a
        // lost device, does nothing.
        return;
    }
    padA.Remove(this);
    const std::uint64_t bit = std::uint64_t(1) << m_ctrlno;
    TS_ASSERT(padA.padMask & bit);
    padA.padMask &= ~bit;
    m_ctrlno = -1;
}

bool RhPad::HasDevice() {
    if (m_ctrlno < 0) {
        return false;
    }
    // The device is looked up afresh on each call, because the slot may have emptied or changed
    // its kind since the last one.
    const ts::ctrl::DevInfo* const info = ts::ctrl::GetDevInfo(m_ctrlno);
    if (info == nullptr || info->kind != ts::ctrl::KIND_JOYSTICK) {
        Invalidate();
        return false;
    }
    return true;
}

void RhPad::Update() {
    const std::uint32_t old = buttons;
    // Without a device the mask stays 0, so buttons held until then show up once as released.
    buttons = 0;
    if (HasDevice()) {
        const ts::ctrl::DevInfo& info = *ts::ctrl::GetDevInfo(m_ctrlno);
        for (int i = 0; i < kPadInputs; ++i) {
            if (info.GetAnalog(i, -1.0f, -1.0f) != 0.0f) {
                buttons |= 1u << i;
            }
        }
    }
    // Edges compare the old and new masks: from 0110 to 0011, pressed is 0001 and released is
    // 0100.
    pressed = ~old & buttons;
    released = old & ~buttons;
}

bool RhPad::IsDown(const int inButton) const {
    // The unsigned modulo keeps the shift within 0 to 31 for any argument: 33 reads bit 1 and -1
    // reads bit 31.
    return (buttons >> (unsigned(inButton) % 32u) & 1u) != 0;
}

bool RhPad::IsPressed(const int inButton) const {
    return (pressed >> (unsigned(inButton) % 32u) & 1u) != 0;
}

bool RhPad::IsReleased(const int inButton) const {
    return (released >> (unsigned(inButton) % 32u) & 1u) != 0;
}

RhStick RhPad::Stick(const int inX, const int inY) {
    if (!HasDevice()) {
        return {0.0f, 0.0f};
    }
    const ts::ctrl::DevInfo& info = *ts::ctrl::GetDevInfo(m_ctrlno);
    // The bit comes from the last Update but the value is read now, so an input that has moved
    // only since then still gives 0.
    const float x = IsDown(inX) ? info.GetAnalog(inX, -1.0f, -1.0f) : 0.0f;
    const float y = IsDown(inY) ? info.GetAnalog(inY, -1.0f, -1.0f) : 0.0f;
    return {x, y};
}

RhStick RhPad::GetLeftStick() {
    return Stick(0, 1);
}

RhStick RhPad::GetRightStick() {
    return Stick(2, 3);
}

RhStick RhPad::GetDirPad() {
    if (!HasDevice()) {
        return {0.0f, 0.0f};
    }
    return {Direction(buttons, 4, 5), Direction(buttons, 6, 7)};
}

RhStick RhPad::GetDirPad2() {
    if (!HasDevice()) {
        return {0.0f, 0.0f};
    }
    return {Direction(buttons, 9, 11), Direction(buttons, 10, 8)};
}

bool RhPad::SetVibration(const float inLow, const float inHigh) {
    return HasDevice() && ts::ctrl::SetVibration(m_ctrlno, inLow, inHigh);
}

void rh_Pad_UpdateAll() {
    // The count is read again on each pass because Update can shorten the list. If pad 0 of three
    // drops out, i goes to -1 and then back to 0, where the former pad 1 now stands.
    for (int i = 0; i < padA.count; ++i) {
        RhPad* const pad = padA.pads[i];
        TS_ASSERT(pad);
        if (pad != nullptr) {
            const int before = padA.count;
            pad->Update();
            // A pad that lost its device left the list, and the next one took its place.
            i -= before - padA.count;
        }
    }
}

namespace rh::pad {

void Init() {
    padA = {};
}

void Shutdown() {
    // Each Invalidate takes the front pad out of the list, which is what ends the loop.
    while (padA.count > 0) {
        padA.pads[0]->Invalidate();
    }
    padA = {};
}

void Reopen() {
    // Pads keep their slot numbers across the reopening; the next HasDevice decides whether each
    // still has a joystick there.
    ts::ctrl::Close();
    ts::ctrl::Open();
}

} // namespace rh::pad
