/*
 * Tracks whether a scene is open and on which framebuffer, and limits how much ended work is
 * queued. Work ends the open scene when the target changes; each ended scene is counted, and the
 * eighth since the last fence triggers a new one.
 */
#include "SceneQueue.h"

#include "Faults.h"

#include <algorithm>

namespace d3d9 {

namespace {

constexpr GLuint64 kWaitNanoseconds = 1'000'000'000;

} // namespace

void SceneQueue::Work(const GLuint drawFramebuffer) {
    if (mOpen && drawFramebuffer != mFramebuffer) {
        End();
    }
    mOpen = true;
    mFramebuffer = drawFramebuffer;
}

void SceneQueue::Ended() {
    if (mOpen) {
        End();
    }
}

void SceneQueue::Presented() {
    Ended();
    // Skips the fence when none has ended since the last, as when the eighth scene has just made
    // one.
    if (mScenesSinceFence > 0) {
        Fence();
    }
}

void SceneQueue::End() {
    mOpen = false;
    CountScene();
    if (++mScenesSinceFence == kScenesAFence) {
        Fence();
    }
}

// Ended scenes only: the fence itself ends none.
void SceneQueue::Fence() {
    mScenesSinceFence = 0;
    // With two places, this is the fence made two calls ago; the first two calls find null and do
    // not wait.
    if (const GLsync oldest = mFences[0]; oldest != nullptr) {
        while (gl.ClientWaitSync(oldest, 0, kWaitNanoseconds) == GL_TIMEOUT_EXPIRED) {
        }
        gl.DeleteSync(oldest);
    }
    std::shift_left(mFences, mFences + kFences, 1);
    mFences[kFences - 1] = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void SceneQueue::Destroy() {
    for (GLsync& fence : mFences) {
        if (fence != nullptr) {
            gl.DeleteSync(fence);
            fence = nullptr;
        }
    }
    mOpen = false;
    mScenesSinceFence = 0;
}

} // namespace d3d9
