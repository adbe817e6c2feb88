#pragma once
// Indexed draws of the same primitives with every state alike but their vertex registers, which
// go to consecutive slots of the register ring, are one instanced draw to the driver: instance i
// reads the slot i after the first. GL draws the instances in order, so the pixels are those of
// the separate draws. The device holds the run's draw until a draw or a call that is not part of
// it; state setters only record, so the run is still as it was applied when the next draw
// compares its states with the run's.

#include "GlFunctions.h"
#include "d3d9/Types.h"

namespace d3d9 {

class InstancedRun {
public:
    // A draw as the device is called with it.
    struct Call {
        D3DPRIMITIVETYPE type;
        INT baseVertexIndex;
        UINT startIndex;
        UINT primitiveCount;
        bool operator==(const Call&) const = default;
    };
    // The GL draw of one instance.
    struct Elements {
        GLenum mode;
        GLsizei count;
        GLenum type;
        const void* indices;
        GLint baseVertex;
    };

    bool Holding() const { return mInstances > 0; }
    const Call& HeldCall() const { return mCall; }
    // The run's first draw, reading `slot`.
    void Hold(const Call& call, const Elements& elements, GLuint slot);
    // The slot the run's next draw must read.
    GLuint NextSlot() const { return mFirstSlot + GLuint(mInstances); }
    void Add() { ++mInstances; }
    // Draws every instance; then nothing is held.
    void Send();

private:
    Call mCall = {};
    Elements mElements = {};
    GLuint mFirstSlot = 0;
    GLsizei mInstances = 0;
};

} // namespace d3d9
