/*
 * Starts the display manager on a window for the tests, and gives them objects whose Draw writes
 * the contexts it finds into a log.
 */
#include "DpyFixture.h"

#include "core/TsCore_MathMatrix.h"
#include "kernel/TsDpyContext.h"
#include "managers/TsDpyManager.h"

FakeDpyObject::~FakeDpyObject() {
    if (mDestroyed != nullptr) {
        *mDestroyed = true;
    }
}

bool FakeDpyObject::Draw() {
    mLog->push_back(mName);
    const TsDpyContext& context = *DpyManager::GetContext();
    // Each link names a context and the context names a world; next leads to the push before,
    // until -1.
    for (std::int16_t e = chainHead; e != -1; e = context.GetChain()[std::uint32_t(e)].next) {
        const TsDpyContext::Context& record =
            context.GetContexts()[std::uint32_t(context.GetChain()[std::uint32_t(e)].context)];
        const ts::math::Matrix& world = context.GetWorlds()[std::uint32_t(record.world)];
        mLog->push_back(mName + ":" + std::to_string(int(world.m[3][0])));
    }
    return true;
}

void DpyFixture::TearDown() {
    // The manager goes first, while the base fixture it was started on still stands.
    DpyManager::Shut();
    HrdwFixture::TearDown();
}

void DpyFixture::InitDisplay(const int width, const int height) {
    const HWND window = MakeWindow(width, height);
    ts::core::SetPointerParam(ts::core::PR_MAIN_WINDOW, reinterpret_cast<std::uintptr_t>(window));
    ASSERT_TRUE(DpyManager::Init(0));
    // Drops the calls recorded during start-up, so a test sees just its own.
    mCalls.clear();
}

FakeDpyObject* DpyFixture::MakeObject(const std::string& name, bool* const destroyed) {
    return ts::NewDpyObject<FakeDpyObject>(name, &mDraws, destroyed);
}

ts::math::Matrix DpyFixture::World(const float x) {
    ts::math::Matrix world;
    ts::math::MatrixIdentity(&world);
    world.m[3][0] = x;
    return world;
}
