// Counting every GL call of the device, by function, while counting is on.

#include "DeviceFixture.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Checks how many GL calls the device makes for a sequence of D3D calls, so that redundant work
// shows up as a wrong count even when the picture is right. The usual pattern is to draw once
// uncounted so that GL objects exist, switch counting on, store the current counts, repeat or vary
// the calls, and compare the differences. Pixel checks beside the counts show that a saved call
// did not cost a correct image. Some tests first turn the draw shortcuts off, because their
// numbers hold for the plain path.
class GlCallCountTest : public DeviceFixture {};

} // namespace

TEST_F(GlCallCountTest, CountsEachCallByFunctionOnlyWhileOn) {
    MakeTarget(8, 8);
    const unsigned long offTotal = d3d9::GetGlCallCount();
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(d3d9::GetGlCallCount(), offTotal) << "off: nothing counted";

    d3d9::SetGlCallCounting(true);
    // Baselines are read after counting is switched on, and the checks below use differences, so
    // they do not depend on where the counters start.
    const unsigned long clears = d3d9::GetGlCallCount("ClearBufferfv");
    const unsigned long total = d3d9::GetGlCallCount();
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    // Nothing is drawn or read between the two clears, so the second replaces the first before
    // either has to reach GL. The read that follows needs the result, and one ClearBufferfv is all
    // that remains.
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 8, 8, 0xFFFF0000, 0xFFFF0000)) << "counted calls still reach GL";
    EXPECT_EQ(d3d9::GetGlCallCount("ClearBufferfv"), clears + 1) << "the first clear, cleared over unused, is not sent";
    // A lower bound, since the number of GL calls a read takes is not what this test fixes.
    EXPECT_GE(d3d9::GetGlCallCount(), total + 2) << "the clear and the read";

    d3d9::SetGlCallCounting(false);
    // Read after counting is off, so that the clear below has to leave exactly this total.
    const unsigned long onTotal = d3d9::GetGlCallCount();
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(d3d9::GetGlCallCount(), onTotal);
}

TEST_F(GlCallCountTest, TargetsSetAndSetBackBetweenDrawsLeaveTheFramebufferAlone) {
    MakeTarget(8, 8);
    IDirect3DTexture9* second = nullptr;
    ASSERT_EQ(
        mDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &second, nullptr),
        D3D_OK);
    IDirect3DSurface9* secondSurface = nullptr;
    ASSERT_EQ(second->GetSurfaceLevel(0, &secondSurface), D3D_OK);
    const std::vector<ColourVertex> quad = Quad(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, 0xFF00FF00);
    // This draw sets the framebuffer up for target 0 alone before counting starts, so its one-time
    // calls stay out of the numbers.
    DrawTriangles(quad);

    d3d9::SetGlCallCounting(true);
    const unsigned long checks = d3d9::GetGlCallCount("CheckFramebufferStatus");
    const unsigned long drawBuffers = d3d9::GetGlCallCount("DrawBuffers");
    // Target 1 is set and taken away with no draw in between. By the time of the draw the targets
    // match those of the last one, so neither a new completeness check nor a new draw buffer list
    // is due.
    ASSERT_EQ(mDevice->SetRenderTarget(1, secondSurface), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderTarget(1, nullptr), D3D_OK);
    DrawTriangles(quad);
    EXPECT_EQ(d3d9::GetGlCallCount("CheckFramebufferStatus"), checks);
    EXPECT_EQ(d3d9::GetGlCallCount("DrawBuffers"), drawBuffers);

    // Now the second target is still set when the draw comes, so the change has to reach GL.
    ASSERT_EQ(mDevice->SetRenderTarget(1, secondSurface), D3D_OK);
    DrawTriangles(quad);
    EXPECT_EQ(d3d9::GetGlCallCount("CheckFramebufferStatus"), checks + 1) << "a real change is applied and checked";
    // Taken after the draw with two targets, so that only the step back to one target is measured.
    const unsigned long binds = d3d9::GetGlCallCount("BindFramebuffer");
    ASSERT_EQ(mDevice->SetRenderTarget(1, nullptr), D3D_OK);
    DrawTriangles(quad);
    EXPECT_EQ(d3d9::GetGlCallCount("BindFramebuffer"), binds)
        << "render target 1 left out keeps the framebuffer, masked";
    // The pixels are read last, which keeps the GL calls of the read out of the counts above.
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 8, 8, 0xFF00FF00, 0xFF00FF00));
    secondSurface->Release();
    second->Release();
}

namespace {

// Shader code as the compiler writes it: a vertex stage whose colour is its last register, of
// `registers`, and a pixel stage that adds its register 1 to that colour.
std::vector<DWORD> StageCode(const bool vertex, const int registers) {
    // The colour comes from the highest register of the array: r[5] for a stage of six, r[7] for
    // one of eight. One constant can therefore matter to one program and lie outside the other.
    // The pixel text has a fixed array of two and does not look at the register count.
    const std::string text = vertex ? "#version 330\nlayout(std140) uniform ts_VertexConstants { vec4 r[" +
                                          std::to_string(registers) +
                                          "]; } ts_vc;\nin vec3 ts_in0_0;\nvec4 ts_Position;\nout vec4 ts_v_COLOR0;\n"
                                          "void ts_main() { ts_Position = vec4(ts_in0_0, 1.0); ts_v_COLOR0 = ts_vc.r[" +
                                          std::to_string(registers - 1) + "]; }\n"
                                    : "#version 330\nlayout(std140) uniform ts_PixelConstants { vec4 r[2]; } ts_pc;\n"
                                      "in vec4 ts_v_COLOR0;\nlayout(location = 0) out vec4 ts_o_COLOR0;\n"
                                      "void ts_main() { ts_o_COLOR0 = ts_v_COLOR0 + ts_pc.r[1]; }\n";
    return ShaderStageCode(vertex, text);
}

// Uploads along the plain path, which drivers without draw parameters take for every draw.
class ShaderConstantTest : public GlCallCountTest {
protected:
    // The base class goes first, since the calls after it need the device. Both vertex stages and
    // the pixel stage are made here and the pixel shader stays set, so a test switches only the
    // vertex shader. Counting is on before the test body starts because UploadsOfDraw relies on
    // it.
    void SetUp() override {
        GlCallCountTest::SetUp();
        d3d9::SetDrawShortcuts(false);
        MakeTarget(8, 8);
        BindVertices(Quad(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, 0xFF00FF00));
        ASSERT_EQ(mDevice->CreateVertexShader(StageCode(true, 6).data(), &mSixRegisters), D3D_OK);
        ASSERT_EQ(mDevice->CreateVertexShader(StageCode(true, 8).data(), &mEightRegisters), D3D_OK);
        ASSERT_EQ(mDevice->CreatePixelShader(StageCode(false, 2).data(), &mPixel), D3D_OK);
        ASSERT_EQ(mDevice->SetPixelShader(mPixel), D3D_OK);
        d3d9::SetGlCallCounting(true);
    }
    // The shaders are released before the base class's own tear-down, in the reverse of the order
    // in SetUp.
    void TearDown() override {
        ReleaseShaders({mSixRegisters, mEightRegisters, mPixel});
        GlCallCountTest::TearDown();
    }
    // The buffer uploads of one draw through the vertex stage; the pixel registers take new storage
    // with their values: a BufferData.
    unsigned long UploadsOfDraw(IDirect3DVertexShader9* const vertex) {
        // Both ways of filling a buffer are added up, so the result does not depend on whether a
        // register file is updated in place or given new storage.
        const auto uploads = [] { return d3d9::GetGlCallCount("BufferSubData") + d3d9::GetGlCallCount("BufferData"); };
        // Read before the shader is set, so an upload counts whether it happens at the switch or
        // at the draw.
        const unsigned long before = uploads();
        EXPECT_EQ(mDevice->SetVertexShader(vertex), D3D_OK);
        EXPECT_EQ(mDevice->BeginScene(), D3D_OK);
        EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        EXPECT_EQ(mDevice->EndScene(), D3D_OK);
        return uploads() - before;
    }

    IDirect3DVertexShader9* mSixRegisters = nullptr;
    IDirect3DVertexShader9* mEightRegisters = nullptr;
    IDirect3DPixelShader9* mPixel = nullptr;
};

} // namespace

TEST_F(ShaderConstantTest, ConstantsRewrittenWithTheirValuesUploadNothing) {
    const float values[8] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
    // The first draw may upload the initial registers, and its count is ignored. The second
    // changes nothing, so it must upload nothing.
    UploadsOfDraw(mSixRegisters);
    EXPECT_EQ(UploadsOfDraw(mSixRegisters), 0u);

    // Two registers of four floats each: register 4 gets 1 to 4 and register 5 gets 5 to 8. They
    // are neighbours in one register file and go up together.
    ASSERT_EQ(mDevice->SetVertexShaderConstantF(4, values, 2), D3D_OK);
    ASSERT_EQ(mDevice->SetPixelShaderConstantF(1, values, 1), D3D_OK);
    EXPECT_EQ(UploadsOfDraw(mSixRegisters), 2u) << "new values: one upload a register file";
    ASSERT_EQ(mDevice->SetVertexShaderConstantF(4, values, 2), D3D_OK);
    ASSERT_EQ(mDevice->SetPixelShaderConstantF(1, values, 1), D3D_OK);
    EXPECT_EQ(UploadsOfDraw(mSixRegisters), 0u) << "the same values again";
    // Register 5 held 5 to 8 and now gets 1 to 4, a real change. The pixel registers are
    // untouched, so only the vertex file is uploaded.
    ASSERT_EQ(mDevice->SetVertexShaderConstantF(5, values, 1), D3D_OK);
    EXPECT_EQ(UploadsOfDraw(mSixRegisters), 1u) << "one register changed";
}

// A constant set once stays set for every later program, even when the programs drawn in between
// do not read it.
TEST_F(ShaderConstantTest, RegistersNoProgramReadsWaitForOneThatDoes) {
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The pixel stage adds its register 1 to the vertex colour. With black there, the target shows
    // exactly the register the vertex stage picked.
    ASSERT_EQ(mDevice->SetPixelShaderConstantF(1, black, 1), D3D_OK);
    ASSERT_EQ(mDevice->SetVertexShaderConstantF(5, blue, 1), D3D_OK);
    // Both programs are drawn once so that what they need is uploaded before the counted steps
    // begin.
    UploadsOfDraw(mSixRegisters);
    UploadsOfDraw(mEightRegisters);

    // The six-register program reads up to r[5], so this red must cause no upload now, and the
    // target stays blue from register 5.
    ASSERT_EQ(mDevice->SetVertexShaderConstantF(7, red, 1), D3D_OK);
    EXPECT_EQ(UploadsOfDraw(mSixRegisters), 0u) << "register 7 is read by no program drawn";
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 8, 8, 0xFF0000FF, 0xFF0000FF));
    // Red is replaced before a program that reads register 7 is drawn. One upload carries green,
    // and red never shows.
    ASSERT_EQ(mDevice->SetVertexShaderConstantF(7, green, 1), D3D_OK);
    EXPECT_EQ(UploadsOfDraw(mEightRegisters), 1u);
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 8, 8, 0xFF00FF00, 0xFF00FF00)) << "the last value set";

    // Register 7 goes to blue and back to green, with only a draw that does not read it in
    // between. The zero below shows that a write alone does not force an upload: the value has to
    // differ from what the buffer holds when a program needs it.
    ASSERT_EQ(mDevice->SetVertexShaderConstantF(7, blue, 1), D3D_OK);
    EXPECT_EQ(UploadsOfDraw(mSixRegisters), 0u);
    ASSERT_EQ(mDevice->SetVertexShaderConstantF(7, green, 1), D3D_OK);
    EXPECT_EQ(UploadsOfDraw(mEightRegisters), 0u) << "set back to what the buffer holds";
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 8, 8, 0xFF00FF00, 0xFF00FF00));
}

namespace {

// Returns a filled buffer that the caller has to release. Failures are noted with EXPECT, because
// the ASSERT macros return without a value and cannot be used in a function that returns one.
IDirect3DVertexBuffer9* MakeVertexBuffer(IDirect3DDevice9* const device, const std::vector<ColourVertex>& vertices) {
    const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(ColourVertex));
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    void* data = nullptr;
    // Offset and size of zero lock the whole buffer.
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices.data(), bytes);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return buffer;
}

// Works like MakeVertexBuffer, and the caller again releases the result. WORD elements match
// D3DFMT_INDEX16: two bytes an index.
IDirect3DIndexBuffer9* MakeIndexBuffer(IDirect3DDevice9* const device, const std::vector<WORD>& indices) {
    const UINT bytes = static_cast<UINT>(indices.size() * sizeof(WORD));
    IDirect3DIndexBuffer9* buffer = nullptr;
    EXPECT_EQ(device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, indices.data(), bytes);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return buffer;
}

} // namespace

TEST_F(GlCallCountTest, AVertexInputSeenBeforeBindsOneVertexArrayAndSetsNothingUp) {
    // Buffers of their own, as the plain path has them: shared ones would share the array too.
    d3d9::SetDrawShortcuts(false);
    MakeTarget(8, 8);
    BindVertices(Quad(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, 0xFFFF0000));
    IDirect3DVertexBuffer9* const other = MakeVertexBuffer(mDevice, Quad(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, 0xFF0000FF));
    // Draws one triangle from the given buffer, starting at a byte offset. With an offset of three
    // vertices it is the quad's second triangle.
    const auto draw = [&](IDirect3DVertexBuffer9* const buffer, const UINT offset) {
        EXPECT_EQ(mDevice->SetStreamSource(0, buffer, offset, sizeof(ColourVertex)), D3D_OK);
        EXPECT_EQ(mDevice->BeginScene(), D3D_OK);
        EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        EXPECT_EQ(mDevice->EndScene(), D3D_OK);
    };
    // Three different inputs, each drawn once so that its vertex array exists: two buffers at
    // offset 0, and the second buffer again at another offset. The last one stays bound when
    // counting starts.
    draw(mVertices, 0);
    draw(other, 0);
    draw(other, 3 * sizeof(ColourVertex));

    d3d9::SetGlCallCounting(true);
    const unsigned long pointers = d3d9::GetGlCallCount("VertexAttribPointer");
    const unsigned long bufferBinds = d3d9::GetGlCallCount("BindBuffer");
    const unsigned long arrayBinds = d3d9::GetGlCallCount("BindVertexArray");
    // The bound array belongs to the other buffer, so the first of these draws binds once and the
    // second finds its array in place.
    draw(mVertices, 0);
    draw(mVertices, 0);
    EXPECT_EQ(d3d9::GetGlCallCount("BindVertexArray"), arrayBinds + 1) << "the same input again binds nothing";
    draw(other, 0);
    draw(other, 3 * sizeof(ColourVertex));
    EXPECT_EQ(d3d9::GetGlCallCount("BindVertexArray"), arrayBinds + 3)
        << "each input its own array, the offset included";
    // The attribute layout and buffer are remembered by each vertex array, so switching between
    // known inputs needs neither call.
    EXPECT_EQ(d3d9::GetGlCallCount("VertexAttribPointer"), pointers);
    EXPECT_EQ(d3d9::GetGlCallCount("BindBuffer"), bufferBinds);
    // Needs both draws from the other buffer: offset 0 paints one triangle of the blue quad and
    // the offset of three vertices paints the other, and together they cover the red.
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 8, 8, 0xFF0000FF, 0xFF0000FF)) << "the last input drawn";
    other->Release();
}

// A released buffer's name and address may come back with the next buffer: its arrays go with it.
TEST_F(GlCallCountTest, BuffersMadeAfterOthersWentDrawTheirOwnData) {
    MakeTarget(8, 8);
    struct Case {
        const char* name;
        // True replaces the index buffer and keeps the vertices; false does the reverse.
        bool replaceIndices;
    };
    for (const Case& c : {Case{"vertex buffer", false}, Case{"index buffer", true}}) {
        SCOPED_TRACE(c.name);
        // Left half red, right half green; the indices pick one triangle pair.
        std::vector<ColourVertex> vertices = Quad(0.0f, 0.0f, 4.0f, 8.0f, 0.5f, 0xFFFF0000);
        const std::vector<ColourVertex> right = Quad(4.0f, 0.0f, 8.0f, 8.0f, 0.5f, 0xFF00FF00);
        vertices.insert(vertices.end(), right.begin(), right.end());
        BindVertices(vertices);
        // Indices 0 to 5 pick the left quad, the first six of the twelve vertices; 6 to 11 would
        // pick the right one.
        IDirect3DIndexBuffer9* indices = MakeIndexBuffer(mDevice, {0, 1, 2, 3, 4, 5});
        // A triangle of no area, drawn from another array.
        IDirect3DVertexBuffer9* const elsewhere = MakeVertexBuffer(mDevice, std::vector<ColourVertex>(3, vertices[0]));
        // Captures by reference, so the second call uses whatever index and vertex buffer have
        // taken the place of the first ones. The clear to black inside it removes the earlier
        // picture.
        const auto drawIndexed = [&] {
            EXPECT_EQ(mDevice->SetIndices(indices), D3D_OK);
            EXPECT_EQ(mDevice->SetStreamSource(0, mVertices, 0, sizeof(ColourVertex)), D3D_OK);
            EXPECT_EQ(mDevice->BeginScene(), D3D_OK);
            EXPECT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
            EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 12, 0, 2), D3D_OK);
            // Another array bound, so that the first one is not the bound one when a buffer goes.
            EXPECT_EQ(mDevice->SetStreamSource(0, elsewhere, 0, sizeof(ColourVertex)), D3D_OK);
            EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
            EXPECT_EQ(mDevice->EndScene(), D3D_OK);
        };
        drawIndexed();
        EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 4, 8, 0xFFFF0000, 0xFF000000));
        // Each replacement has its own visible result. New indices move the picture to the green
        // right half, where old ones would paint the left half red; new vertices turn the left
        // half blue, where old data would leave it red.
        if (c.replaceIndices) {
            indices->Release();
            indices = MakeIndexBuffer(mDevice, {6, 7, 8, 9, 10, 11});
        } else {
            // Only the left quad is recoloured, since the indices still pick vertices 0 to 5.
            for (int i = 0; i < 6; ++i) {
                vertices[std::size_t(i)].colour = 0xFF0000FF;
            }
            BindVertices(vertices);
        }
        drawIndexed();
        EXPECT_EQ(ReadTarget(), c.replaceIndices ? RectImage(8, 8, 4, 0, 8, 8, 0xFF00FF00, 0xFF000000)
                                                 : RectImage(8, 8, 0, 0, 4, 8, 0xFF0000FF, 0xFF000000));
        indices->Release();
        elsewhere->Release();
    }
}

TEST_F(GlCallCountTest, SamplerStatesSetBackAndForthBindSamplersWithoutSettingThemAgain) {
    MakeTarget(8, 8);
    BindVertices(Quad(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, 0xFF00FF00));
    // Sets both sampler states before the draw, so what counts is the pair in force when drawing,
    // not the steps that lead there.
    const auto drawWith = [&](const DWORD filter, const DWORD address) {
        EXPECT_EQ(mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, filter), D3D_OK);
        EXPECT_EQ(mDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, address), D3D_OK);
        EXPECT_EQ(mDevice->BeginScene(), D3D_OK);
        EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        EXPECT_EQ(mDevice->EndScene(), D3D_OK);
    };
    // Two pairs of states are drawn once, uncounted, so that their samplers exist. The second pair
    // is the one left bound.
    drawWith(D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
    drawWith(D3DTEXF_POINT, D3DTADDRESS_CLAMP);
    d3d9::SetGlCallCounting(true);
    const unsigned long parameters = d3d9::GetGlCallCount("SamplerParameteri");
    const unsigned long binds = d3d9::GetGlCallCount("BindSampler");
    drawWith(D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
    drawWith(D3DTEXF_POINT, D3DTADDRESS_CLAMP);
    drawWith(D3DTEXF_POINT, D3DTADDRESS_CLAMP);
    EXPECT_EQ(d3d9::GetGlCallCount("SamplerParameteri"), parameters);
    // Three draws but two binds: linear, then point, then point again, which is already bound.
    EXPECT_EQ(d3d9::GetGlCallCount("BindSampler"), binds + 2);
    // Point filtering with mirrored addressing has not been drawn before, so this pair needs its
    // parameters set and one more bind.
    drawWith(D3DTEXF_POINT, D3DTADDRESS_MIRROR);
    EXPECT_EQ(d3d9::GetGlCallCount("SamplerParameteri"), parameters + 4) << "a new set of states is made once";
    EXPECT_EQ(d3d9::GetGlCallCount("BindSampler"), binds + 3);
}

TEST_F(GlCallCountTest, TargetsSwitchedBackAndForthBindFramebuffersAndAReleasedTargetTakesItsOwnAway) {
    MakeTarget(8, 8);
    const std::vector<ColourVertex> quad = Quad(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, 0xFF00FF00);
    // The ASSERTs leave only this lambda, not the test around it. The texture and its surface come
    // back through the pointers, and both have to be released.
    const auto makeTarget = [&](IDirect3DTexture9** const texture, IDirect3DSurface9** const surface) {
        ASSERT_EQ(
            mDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture, nullptr),
            D3D_OK);
        ASSERT_EQ((*texture)->GetSurfaceLevel(0, surface), D3D_OK);
    };
    IDirect3DTexture9* other = nullptr;
    IDirect3DSurface9* otherSurface = nullptr;
    makeTarget(&other, &otherSurface);
    // Drawing once into each target sets up its framebuffer, so attachments made for the first use
    // are not counted.
    DrawTriangles(quad);
    ASSERT_EQ(mDevice->SetRenderTarget(0, otherSurface), D3D_OK);
    DrawTriangles(quad);

    d3d9::SetGlCallCounting(true);
    const unsigned long attaches = d3d9::GetGlCallCount("FramebufferTexture2D");
    // Starts away from the target last drawn into and makes three real switches. It ends on
    // mTarget, so the other surface is no longer the render target when it is released below.
    for (IDirect3DSurface9* const target : {mTarget, otherSurface, mTarget}) {
        ASSERT_EQ(mDevice->SetRenderTarget(0, target), D3D_OK);
        DrawTriangles(quad);
    }
    EXPECT_EQ(d3d9::GetGlCallCount("FramebufferTexture2D"), attaches);

    // A new target, maybe at the released one's address and names, is drawn into, not the old one.
    otherSurface->Release();
    other->Release();
    makeTarget(&other, &otherSurface);
    ASSERT_EQ(mDevice->SetRenderTarget(0, otherSurface), D3D_OK);
    // Red, unlike the green drawn so far. If the draw still went to a framebuffer kept for the
    // released texture, the new target would not come out red.
    DrawTriangles(Quad(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, 0xFFFF0000));
    std::swap(mTarget, otherSurface); // read through the fixture
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 8, 8, 0xFFFF0000, 0xFFFF0000));
    // Swapped back so that the fixture keeps the surface it made and the releases below apply to
    // the new one.
    std::swap(mTarget, otherSurface);
    // The fixture's target is set again before the new surface is released, so that surface goes
    // while it is not the render target.
    ASSERT_EQ(mDevice->SetRenderTarget(0, mTarget), D3D_OK);
    otherSurface->Release();
    other->Release();
}

TEST_F(GlCallCountTest, AClearAfterDrawsHandsTheFrameOverWhenThePassesAfterItTookLong) {
    MakeTarget(8, 8, D3DFMT_A8R8G8B8, true);
    BindVertices(Quad(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, 0xFF00FF00));
    // One frame: a full clear, a draw, a clear of the stencil alone, a pause, a second draw and
    // the present. The pause stands for the work of the passes after the stencil clear and lasts
    // at least the time given.
    const auto frame = [&](const std::chrono::milliseconds passes) {
        ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0),
                  D3D_OK);
        ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3D_OK);
        std::this_thread::sleep_for(passes);
        ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        ASSERT_EQ(mDevice->EndScene(), D3D_OK);
        ASSERT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    };
    constexpr std::chrono::milliseconds kLong{3};
    // At the stencil clear the device cannot know how long the rest of the same frame will take,
    // so this uncounted frame gives it a long one to go by.
    frame(kLong);
    d3d9::SetGlCallCounting(true);
    const unsigned long flushes = d3d9::GetGlCallCount("Flush");
    frame(kLong);
    // The difference spans the whole frame, Present included, so exactly one Flush is made in it.
    EXPECT_EQ(d3d9::GetGlCallCount("Flush"), flushes + 1) << "at the stencil clear, not at the frame's first";

    d3d9::SetDrawShortcuts(false);
    // Two frames again, so that the second has a long one before it, the same condition that led
    // to the flush above.
    frame(kLong);
    frame(kLong);
    EXPECT_EQ(d3d9::GetGlCallCount("Flush"), flushes + 1) << "the plain path sends what the engine sends";
}
