// Vertex declarations, the buffer tables and their locks.

#include "HrdwFixture.h"

#include "kernel/TsHrdwStream.h"
#include "src/Kernel/PC/TsHrdw_Stream.h"
#include "testing/ReportCapture.h"

#include <algorithm>
#include <cstring>

namespace {

// The tests cover handles and records on their own, and also the whole path to the screen. For a
// draw, ClearedRaster binds a target, MakeStrip fills the buffers, the declaration and both
// buffers are bound, DrawStrip draws and ReadPixels gives the result. Handles are checked as
// literal numbers, so each test counts on fresh tables.
class HrdwStreamTest : public HrdwFixture {};

// One set of arguments for AddToVertexDeclaration. The offset is a single byte, so layouts written
// with this type must keep their offsets below 256.
struct Element {
    std::uint8_t stream, offset;
    int type, usage;
    std::uint8_t index;
};

// The engine collects the elements between Begin and End, so these calls must not be nested or
// interleaved. The order of the elements is passed on unchanged, and it matters to the resulting
// handle.
Hrdw::DeclId Declare(const std::vector<Element>& elements) {
    Hrdw::BeginVertexDeclaration();
    for (const Element& e : elements) {
        Hrdw::AddToVertexDeclaration(e.stream, e.offset, e.type, e.usage, e.index);
    }
    return Hrdw::EndVertexDeclaration();
}

// Compares complete messages, so a fragment of an assert's text will not be found.
bool Reported(const tstest::ReportCapture& capture, const std::string& text) {
    const std::vector<std::string> errors = capture.Errors();
    return std::find(errors.begin(), errors.end(), text) != errors.end();
}

// Position and normal share stream 0, the normal at byte 12 after three floats. Colour and texture
// coordinate share stream 1, the latter at byte 4 after the packed colour.
const Element kPosition = {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0};
const Element kNormal = {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0};
const Element kColour = {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0};
const Element kTexCoord = {1, 4, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0};

// A black 2 x 2 raster, bound with the default states.
Hrdw::RasterId ClearedRaster() {
    const Hrdw::RasterId raster = Hrdw::CreateRaster(2, 2, 32, 0, false);
    // The raster has to be bound before the clear, which acts on the current target.
    EXPECT_TRUE(Hrdw::SetRaster(raster, false, false));
    Hrdw::SetDefaultStates();
    Hrdw::ClearRaster(Hrdw::CLEAR_COLOR, 0xFF000000, 1.0f);
    return raster;
}

struct StripBuffers {
    Hrdw::VertexBufferId vb;
    Hrdw::IndexBufferId ib;
};

// A strip over the whole target, its vertices reached through a base vertex of 1.
StripBuffers MakeStrip() {
    // The first vertex is a decoy far outside the view. With base vertex 1, index 0 reaches the
    // corner (-1, 1); without the base, the decoy would enter the strip and the corner (1, -1)
    // would be lost, so the target would not be filled as expected.
    const float positions[5][3] = {{9, 9, 9}, {-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    const std::uint16_t indices[4] = {0, 1, 2, 3};
    const StripBuffers strip = {Hrdw::CreateVertexBuffer(sizeof(positions), false),
                                Hrdw::CreateIndexBuffer(sizeof(indices), Hrdw::INDEX_16, 0)};
    // The copy has to be done before the unlock, since the locked pointer is valid only until
    // then.
    std::memcpy(Hrdw::LockVertexBuffer(strip.vb, 0, 0, 0), positions, sizeof(positions));
    Hrdw::UnlockVertexBuffer(strip.vb);
    std::memcpy(Hrdw::LockIndexBuffer(strip.ib, 0, 0, 0), indices, sizeof(indices));
    Hrdw::UnlockIndexBuffer(strip.ib);
    return strip;
}

void DrawStrip() {
    // A failed ASSERT in a helper returns from the helper alone; the calling test goes on to its
    // pixel check.
    ASSERT_TRUE(Hrdw::BeginScene());
    // Four indices in a strip make two triangles.
    Hrdw::DrawPrimitive(Hrdw::PT_TRIANGLESTRIP, 2, 0, 4, 1);
    Hrdw::EndScene();
}

} // namespace

TEST_F(HrdwStreamTest, DeclarationsAreSharedByLayout) {
    InitWindowed();
    const Hrdw::DeclId first = Declare({kPosition, kNormal});
    EXPECT_EQ(first, 0x0300);
    EXPECT_EQ(Declare({kPosition, kNormal}), first);
    // The same elements in another order are another layout. The high byte stays the same and the
    // low byte counts up within that group, from 0x0300 to 0x0301.
    EXPECT_EQ(Declare({kNormal, kPosition}), 0x0301);
    EXPECT_EQ(Declare({kPosition, kColour, kTexCoord}), 0x2300);
    EXPECT_EQ(Declare({kPosition, kTexCoord, kColour}), 0x2301);
    // Finding the first layout again after a second one joined its group shows that the search
    // compares the elements themselves.
    EXPECT_EQ(Declare({kPosition, kColour, kTexCoord}), 0x2300);
    // One stream, six or seven elements: both in class 5.
    std::vector<Element> six;
    // Each FLOAT2 takes eight bytes, so the six elements lie at 0 to 40 and the seventh, added
    // below, at 48.
    for (std::uint8_t i = 0; i < 6; ++i) {
        six.push_back({0, std::uint8_t(i * 8), D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, i});
    }
    std::vector<Element> seven = six;
    seven.push_back({0, 48, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 6});
    EXPECT_EQ(Declare(six), 0x0B00);
    EXPECT_EQ(Declare(seven), 0x0B01);
    // Six and seven elements share a group and their first six are equal, so the length must be
    // part of the comparison.
    EXPECT_EQ(Declare(six), 0x0B00);
    // Nine declarations were made above, but only six layouts differ, and only those reach the
    // device.
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "CreateVertexDeclaration"), 6);
}

TEST_F(HrdwStreamTest, SettingTheBoundDeclarationSkipsTheDeviceUntilTheDefaultStates) {
    InitWindowed();
    const Hrdw::DeclId a = Declare({kPosition});
    const Hrdw::DeclId b = Declare({kPosition, kNormal});
    // Empties the call log, so the two creations do not count in the checks below.
    TakeCalls();
    EXPECT_TRUE(Hrdw::SetVertexDeclaration(a));
    EXPECT_TRUE(Hrdw::SetVertexDeclaration(a));
    EXPECT_EQ(TakeCalls().size(), 1u);
    EXPECT_TRUE(Hrdw::SetVertexDeclaration(b));
    EXPECT_TRUE(Hrdw::SetVertexDeclaration(a));
    EXPECT_EQ(TakeCalls().size(), 2u);
    // Resetting the states drops the remembered declaration, so setting a again must reach the
    // device even though it was the last one bound.
    Hrdw::SetDefaultStates();
    EXPECT_TRUE(Hrdw::SetVertexDeclaration(a));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"SetVertexDeclaration"});
}

TEST_F(HrdwStreamTest, ALayoutTheDeviceRefusesIsNotKept) {
    InitWindowed();
    // The injected failure applies to the next creation only, so the second Declare below goes
    // through.
    d3d9::InjectFailure(d3d9::Call::CreateVertexDeclaration, D3DERR_INVALIDCALL);
    {
        tstest::ReportCapture capture;
        EXPECT_EQ(Declare({kPosition}), 0);
        EXPECT_TRUE(Reported(capture, "Assert has failed on hr == D3D_OK"));
    }
    // The low byte is 0, the first place in its group: the refused layout was neither stored nor
    // given a number.
    EXPECT_EQ(Declare({kPosition}), 0x0100);
    EXPECT_TRUE(Hrdw::SetVertexDeclaration(0x0100));
}

TEST_F(HrdwStreamTest, TheBuilderStopsAtItsCapacity) {
    InitWindowed();
    std::vector<Element> elements;
    for (int i = 0; i < 32; ++i) {
        // The offsets reach 124 and still fit in a byte. The usage index wraps at eight, so the
        // elements repeat, which does not matter as only the capacity report is checked.
        elements.push_back({0, std::uint8_t(i * 4), D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_TEXCOORD, std::uint8_t(i % 8)});
    }
    tstest::ReportCapture capture;
    Declare(elements);
    EXPECT_TRUE(Reported(capture, "Assert has failed on CurElement < MAX_VERTEX_ELEMENT - 1"));
}

TEST_F(HrdwStreamTest, HandlesStartAfterTheDummyStreamAndGrowByHalf) {
    InitWindowed();
    EXPECT_EQ(Hrdw::vertexBufferA.records.size(), 64u);
    EXPECT_TRUE(Hrdw::VBValidData(Hrdw::SD_DummyStream));
    // Handle 0 stands for failure and the dummy stream has its place in the table from the start,
    // so the first buffer made here is 2.
    EXPECT_EQ(Hrdw::CreateVertexBuffer(16, false), 2);
    // Handles 3 to 63 fill the table to its last record without making it grow.
    for (Hrdw::VertexBufferId expected = 3; expected < 64; ++expected) {
        ASSERT_EQ(Hrdw::CreateVertexBuffer(16, false), expected);
    }
    EXPECT_EQ(Hrdw::vertexBufferA.records.size(), 64u);
    EXPECT_EQ(Hrdw::CreateVertexBuffer(16, false), 64);
    // 64 records plus half of them make 96.
    EXPECT_EQ(Hrdw::vertexBufferA.records.size(), 96u);
    EXPECT_EQ(Hrdw::CreateVertexBuffer(16, false), 65);

    // A released handle is the next one given; a failed creation gives its handle back.
    Hrdw::ReleaseVertexBuffer(10);
    // Fails the creation that would have taken handle 10. If the handle were lost on this path,
    // the last creation would give another number.
    d3d9::InjectFailure(d3d9::Call::CreateVertexBuffer, D3DERR_OUTOFVIDEOMEMORY);
    {
        tstest::ReportCapture capture;
        EXPECT_EQ(Hrdw::CreateVertexBuffer(16, false), 0);
    }
    EXPECT_EQ(Hrdw::CreateVertexBuffer(16, false), 10);
}

TEST_F(HrdwStreamTest, BufferRecordsKeepTheirUsageAndPool) {
    struct Case {
        int format, dynamic;
        std::uint32_t usage, pool, indexFormat;
    };
    // Only dynamic value 1 changes the usage and the pool, adding the dynamic flag and moving the
    // buffer to system memory. Value 2 gives the same record as 0.
    const Case cases[] = {
        {Hrdw::INDEX_16, 0, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED, D3DFMT_INDEX16},
        {Hrdw::INDEX_32, 1, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DPOOL_SYSTEMMEM, D3DFMT_INDEX32},
        {Hrdw::INDEX_32, 2, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED, D3DFMT_INDEX32},
    };
    InitWindowed();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " dynamic " << c.dynamic);
        const Hrdw::IndexBufferId id = Hrdw::CreateIndexBuffer(64, c.format, c.dynamic);
        ASSERT_NE(id, 0);
        const Hrdw::IndexBufferRecord& record = Hrdw::indexBufferA.records[id];
        EXPECT_EQ(record.usage, c.usage);
        EXPECT_EQ(record.pool, c.pool);
        EXPECT_EQ(record.format, c.indexFormat);
        EXPECT_TRUE(Hrdw::IBValidData(id));
    }
    const Hrdw::VertexBufferId vb = Hrdw::CreateVertexBuffer(32, true);
    // For vertex buffers, passing true leaves the usage write-only and the pool managed.
    EXPECT_EQ(Hrdw::vertexBufferA.records[vb].usage, D3DUSAGE_WRITEONLY);
    EXPECT_EQ(Hrdw::vertexBufferA.records[vb].pool, std::uint32_t(D3DPOOL_MANAGED));
}

TEST_F(HrdwStreamTest, LockFlagsTranslateBitByBit) {
    struct Case {
        std::uint32_t engine;
        DWORD device;
    };
    // Each engine bit has its own device flag, and combined bits give combined flags. In 0x3F the
    // bit 0x20 has no counterpart and is dropped, so the result holds the five known flags.
    const Case cases[] = {
        {0x00, 0},
        {0x01, D3DLOCK_DISCARD},
        {0x02, D3DLOCK_NO_DIRTY_UPDATE},
        {0x04, D3DLOCK_NOSYSLOCK},
        {0x08, D3DLOCK_READONLY},
        {0x10, D3DLOCK_NOOVERWRITE},
        {0x11, D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE},
        {0x3F, D3DLOCK_DISCARD | D3DLOCK_NO_DIRTY_UPDATE | D3DLOCK_NOSYSLOCK | D3DLOCK_READONLY | D3DLOCK_NOOVERWRITE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hrdw::TranslateLockFlags(c.engine), c.device) << c.engine;
    }
}

TEST_F(HrdwStreamTest, LostContentsAreReportedAndStillBound) {
    InitWindowed();
    const Hrdw::RasterId raster = ClearedRaster();
    const StripBuffers strip = MakeStrip();
    // Clearing the flags by hand puts the records in the state of a lost device without losing
    // one. The buffers keep their contents, which is why the draw below can still fill the target.
    Hrdw::vertexBufferA.records[strip.vb].validData = 0;
    Hrdw::indexBufferA.records[strip.ib].validData = 0;
    {
        tstest::ReportCapture capture;
        ASSERT_TRUE(Hrdw::SetVertexDeclaration(Declare({kPosition})));
        EXPECT_TRUE(Hrdw::SetVertexBuffer(strip.vb, 0, 0, 12));
        EXPECT_TRUE(Hrdw::SetIndexBuffer(strip.ib));
        const std::vector<std::string> errors = capture.Errors();
        // The message is the same for both kinds of buffer, so the test counts it: one for the
        // vertex buffer and one for the index buffer.
        EXPECT_EQ(std::count(errors.begin(), errors.end(),
                             "A Lost device event have been occured, and a stream was not reloaded. "),
                  2);
    }
    DrawStrip();
    EXPECT_EQ(ReadPixels(raster), std::vector<std::uint32_t>(4, 0xFFFFFFFF));

    // Marking the contents valid is what ends the reports; binding alone did not do so above.
    Hrdw::VBSetValidData(strip.vb);
    Hrdw::IBSetValidData(strip.ib);
    {
        tstest::ReportCapture capture;
        EXPECT_TRUE(Hrdw::SetVertexBuffer(strip.vb, 0, 0, 12));
        EXPECT_TRUE(Hrdw::SetIndexBuffer(strip.ib));
        EXPECT_TRUE(capture.Errors().empty());
    }

    // Released handles are refused.
    Hrdw::ReleaseVertexBuffer(strip.vb);
    tstest::ReportCapture capture;
    // After the release the record holds no buffer, so the lock reports it and returns null.
    EXPECT_EQ(Hrdw::LockVertexBuffer(strip.vb, 0, 0, 0), nullptr);
    EXPECT_TRUE(Reported(capture, "Assert has failed on record.VB != nullptr"));
}

TEST_F(HrdwStreamTest, IndexedDrawsReadTheBoundIndices) {
    InitWindowed();
    const Hrdw::RasterId raster = ClearedRaster();
    const StripBuffers strip = MakeStrip();
    ASSERT_TRUE(Hrdw::SetVertexDeclaration(Declare({kPosition})));
    // The stride of 12 is one position of three floats, matching the declaration's single element.
    ASSERT_TRUE(Hrdw::SetVertexBuffer(strip.vb, 0, 0, 12));
    ASSERT_TRUE(Hrdw::SetIndexBuffer(strip.ib));
    DrawStrip();
    // Without a colour element the fixed-function path draws white.
    EXPECT_EQ(ReadPixels(raster), std::vector<std::uint32_t>(4, 0xFFFFFFFF));
}
