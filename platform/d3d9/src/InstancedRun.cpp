/*
 * Sends the held run of draws as one instanced call whose base instance is the first slot, then
 * zeroes the count so that Holding() turns false.
 */
#include "InstancedRun.h"

namespace d3d9 {

void InstancedRun::Hold(const Call& call, const Elements& elements, const GLuint slot) {
    mCall = call;
    mElements = elements;
    mFirstSlot = slot;
    mInstances = 1;
}

void InstancedRun::Send() {
    const Elements& e = mElements;
    gl.DrawElementsInstancedBaseVertexBaseInstance(e.mode, e.count, e.type, e.indices, mInstances, e.baseVertex,
                                                   mFirstSlot);
    mInstances = 0;
}

} // namespace d3d9
