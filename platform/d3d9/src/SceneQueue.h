#pragma once
// The driver bins each scene of work and draws it on its own threads once the scene ends: at the
// first draw or clear after a change of draw framebuffer, at a flush, a fence, a finish and a
// present. Every scene wakes each of its threads, so a frame costs more the more scenes it ends.
// The driver also keeps every scene it ever had to allocate for work queued ahead of its threads,
// and once it holds its most, each new scene waits for the one before and binning no longer
// overlaps drawing. A fence at every present and after every few scenes, waited for two fences
// later, keeps the work queued ahead within a few frames and far from that.

#include "GlFunctions.h"

namespace d3d9 {

class SceneQueue {
public:
    SceneQueue() = default;
    SceneQueue(const SceneQueue&) = delete;
    SceneQueue& operator=(const SceneQueue&) = delete;

    // Before a draw, a clear or a blit into the bound draw framebuffer.
    void Work(GLuint drawFramebuffer);
    // The driver was made to end the scene: a flush, a fence, a finish.
    void Ended();
    // After the buffer swap, which ends the present's own scene.
    void Presented();
    void Destroy();

private:
    void End();
    void Fence();

    static constexpr int kScenesAFence = 8;
    static constexpr int kFences = 2;

    bool mOpen = false;
    GLuint mFramebuffer = 0;
    int mScenesSinceFence = 0;
    // Oldest first.
    GLsync mFences[kFences] = {};
};

} // namespace d3d9
