// Buffers placed in shared GL arenas: the frames they draw are those of buffers of their own, with
// fewer vertex arrays bound, and no lock, release or reset of one reaches a neighbour's data.

#include "DeviceFixture.h"

#include <cstring>
#include <functional>

namespace {

// Draws coloured columns into a small target and checks both the pixels read back and the number
// of GL calls it took. The fixture's helpers create buffers and record them in one list, draw
// quads from them and run a frame from clear to readback; a companion helper builds the image that
// should result. The counting tests first run the frames they are interested in uncounted, then
// compare counters before and after a repeat, so setup done on first use stays out of the numbers.
// Buffers stay owned by the list until released through the fixture or at teardown.
constexpr UINT kColumn = 4;
// With columns four pixels wide the target is 32 by 8, and column 7 ends exactly at its right
// edge.
constexpr UINT kColumns = 8;

class SharedBufferTest : public DeviceFixture {
protected:
    // The split layout takes 12 bytes of position a vertex from stream 0 and 4 bytes of colour
    // from stream 1, which is why the tests pass strides of 12 and 4 with it.
    void SetUp() override {
        DeviceFixture::SetUp();
        // Positions on stream 0, colours on stream 1.
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
            D3DDECL_END(),
        };
        ASSERT_EQ(mDevice->CreateVertexDeclaration(elements, &mTwoStreams), D3D_OK);
        MakeTarget(kColumn * kColumns, 8);
    }
    // What a test has not released itself goes here, before the base fixture is torn down. Objects
    // released earlier must have left the list, or they would be released twice.
    void TearDown() override {
        for (IUnknown* const object : mObjects) {
            object->Release();
        }
        mTwoStreams->Release();
        DeviceFixture::TearDown();
    }

    // Two triangles over column `column` of the target.
    std::vector<ColourVertex> Column(const UINT column, const D3DCOLOR colour) const {
        // Column 2 spans x from 8 to 12 over the full height of 8. Alpha is forced to opaque, so
        // callers can give plain RGB values.
        return Quad(float(column * kColumn), 0.0f, float((column + 1) * kColumn), 8.0f, 0.5f, 0xFF000000 | colour);
    }
    static std::uint32_t Pixel(const D3DCOLOR colour) { return colour | 0xFF000000u; }

    // The pointer returned is borrowed: the creating reference belongs to mObjects. Failures are
    // reported with EXPECT because ASSERT cannot be used in a function that returns a value.
    IDirect3DVertexBuffer9* Vertices(const void* const data, const UINT bytes) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        EXPECT_EQ(mDevice->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
        Fill(buffer, 0, data, bytes, 0);
        mObjects.push_back(buffer);
        return buffer;
    }
    IDirect3DVertexBuffer9* Vertices(const std::vector<ColourVertex>& vertices) {
        return Vertices(vertices.data(), UINT(vertices.size() * sizeof(ColourVertex)));
    }
    // Indices are 16 bits wide, and the Lock with offset and size both 0 covers the whole buffer.
    IDirect3DIndexBuffer9* Indices(const std::vector<WORD>& indices) {
        const UINT bytes = UINT(indices.size() * sizeof(WORD));
        IDirect3DIndexBuffer9* buffer = nullptr;
        EXPECT_EQ(
            mDevice->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer, nullptr),
            D3D_OK);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, indices.data(), bytes);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        mObjects.push_back(buffer);
        return buffer;
    }
    // Offset and size are in bytes, and the flags go to Lock unchanged, so tests choose how the
    // write is made. A failed ASSERT leaves only this helper; the calling test runs on.
    static void Fill(IDirect3DVertexBuffer9* const buffer, const UINT offset, const void* const data, const UINT bytes,
                     const DWORD flags) {
        void* locked = nullptr;
        ASSERT_EQ(buffer->Lock(offset, bytes, &locked, flags), D3D_OK);
        std::memcpy(locked, data, bytes);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    }
    // Takes the object out of the list before dropping the reference, so teardown does not meet it
    // again. The pointer is passed by value, which lets callers hand in mObjects.back() although
    // erase changes the list.
    void Release(IUnknown* const object) {
        std::erase(mObjects, object);
        object->Release();
    }

    // Reading starts at offset bytes plus startVertex whole vertices, so the same data can be
    // reached either way. The declaration is set again on each call because a split draw may have
    // left mTwoStreams in place.
    void Draw(IDirect3DVertexBuffer9* const buffer, const UINT offset, const UINT startVertex) {
        EXPECT_EQ(mDevice->SetVertexDeclaration(mDeclaration), D3D_OK);
        EXPECT_EQ(mDevice->SetStreamSource(0, buffer, offset, sizeof(ColourVertex)), D3D_OK);
        EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, startVertex, 2), D3D_OK);
    }
    // Clears, runs the draws in a scene and reads the target.
    template <typename Draws> std::vector<std::uint32_t> Frame(const Draws& draws) {
        EXPECT_EQ(mDevice->BeginScene(), D3D_OK);
        EXPECT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        draws();
        EXPECT_EQ(mDevice->EndScene(), D3D_OK);
        // Reading comes after EndScene, so the pixels include all the draws of the scene. The
        // readback falls within any counter comparison made around a frame.
        return ReadTarget();
    }
    // Columns of the colours from the left, black past them.
    static std::vector<std::uint32_t> Columns(const std::vector<D3DCOLOR>& colours) {
        std::vector<std::uint32_t> image(std::size_t{kColumn} * kColumns * 8, 0xFF000000);
        for (std::size_t i = 0; i < image.size(); ++i) {
            // The remainder gives x within a row of 32, and the division the column: pixel 37 is x
            // 5 of the second row, so column 1.
            const std::size_t column = i % (kColumn * kColumns) / kColumn;
            image[i] = column < colours.size() ? Pixel(colours[column]) : image[i];
        }
        return image;
    }

    IDirect3DVertexDeclaration9* mTwoStreams = nullptr;
    std::vector<IUnknown*> mObjects;
};

// A column whose positions and colours come from two streams.
struct SplitColumn {
    // Neither pointer owns its buffer; mObjects does. Two columns may therefore name the same
    // colour buffer without it being released twice.
    IDirect3DVertexBuffer9* positions;
    IDirect3DVertexBuffer9* colours;
};

TEST_F(SharedBufferTest, AFrameOfManyBuffersIsTheSameWithSharedStorageAndBindsFewerVertexArrays) {
    const D3DCOLOR colours[kColumns] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x808080, 0xFFFFFF};
    struct Result {
        std::vector<std::uint32_t> pixels;
        unsigned long arrayBinds;
    };
    // Builds the same buffers and draws for either setting and returns the second frame with its
    // vertex array binds. The setting is made before any buffer is created, so creation, filling
    // and drawing all happen under it.
    const auto run = [&](const bool shortcuts) {
        d3d9::SetDrawShortcuts(shortcuts);
        // Column 0 at the second quad of a buffer of two; column 1 past a stream offset of whole vertices;
        // column 2 past an offset that is no whole vertex; columns 3 and 4 in buffers of their own.
        std::vector<ColourVertex> two = Column(7, 0x102030);
        const std::vector<ColourVertex> first = Column(0, colours[0]);
        // The first six vertices are a decoy in another place and colour. A draw that lost its
        // start vertex of 6 would leave column 0 black.
        two.insert(two.end(), first.begin(), first.end());
        IDirect3DVertexBuffer9* const pair = Vertices(two);
        std::vector<ColourVertex> shifted = Column(6, 0x102030);
        const std::vector<ColourVertex> second = Column(1, colours[1]);
        shifted.insert(shifted.end(), second.begin(), second.end());
        IDirect3DVertexBuffer9* const offset = Vertices(shifted);
        // Eight bytes are less than one ColourVertex, so this start cannot be turned into a start
        // vertex.
        std::vector<std::uint8_t> padded(8, 0);
        const std::vector<ColourVertex> third = Column(2, colours[2]);
        padded.insert(padded.end(), reinterpret_cast<const std::uint8_t*>(third.data()),
                      reinterpret_cast<const std::uint8_t*>(third.data() + third.size()));
        IDirect3DVertexBuffer9* const odd = Vertices(padded.data(), UINT(padded.size()));
        IDirect3DVertexBuffer9* const own[2] = {Vertices(Column(3, colours[3])), Vertices(Column(4, colours[4]))};
        // Columns 5 and 6 split over two streams, indexed, with a base vertex into their buffers; column 6
        // takes column 5's colours, of another colour past them, and its positions past a stream offset
        // that leaves its two streams starting at no common vertex.
        SplitColumn split[2] = {};
        // For i = 0 the positions begin after 3 vertices, all skipped by the base vertex. For i =
        // 1 they begin after 11: 2 skipped by the stream offset of 24 bytes and 9 by the base
        // vertex.
        for (UINT i = 0; i < 2; ++i) {
            // The vertices the stream offset and the base vertex skip.
            std::vector<float> positions(3 * (2 * i + 3 + 6 * i), 0.0f);
            std::vector<D3DCOLOR> vertexColours(3, 0xFF102030);
            for (const ColourVertex& vertex : Column(5 + i, 0)) {
                positions.insert(positions.end(), {vertex.x, vertex.y, vertex.z});
            }
            // After three filler entries, base vertex 3 reads entries 3 to 8 in the colour of
            // column 5, and base vertex 9 reads entries 9 to 14 in that of column 6.
            vertexColours.insert(vertexColours.end(), 6, 0xFF000000 | colours[5]);
            vertexColours.insert(vertexColours.end(), 6, 0xFF000000 | colours[6]);
            split[i].positions = Vertices(positions.data(), UINT(positions.size() * sizeof(float)));
            split[i].colours = i == 0 ? Vertices(vertexColours.data(), UINT(vertexColours.size() * sizeof(D3DCOLOR)))
                                      : split[0].colours;
        }
        // Draws start at index 3, past the three nines. Starting at 0 instead would spend the
        // first triangle on one repeated vertex and leave part of the column unpainted.
        IDirect3DIndexBuffer9* const indices = Indices({9, 9, 9, 0, 1, 2, 3, 4, 5});
        // Column 7 coloured from a stream of stride 0.
        const D3DCOLOR single = 0xFF000000 | colours[7];
        IDirect3DVertexBuffer9* const repeated = Vertices(&single, sizeof(single));
        std::vector<float> positions;
        for (const ColourVertex& vertex : Column(7, 0)) {
            positions.insert(positions.end(), {vertex.x, vertex.y, vertex.z});
        }
        IDirect3DVertexBuffer9* const seventh = Vertices(positions.data(), UINT(positions.size() * sizeof(float)));

        const auto draws = [&] {
            Draw(pair, 0, 6);
            Draw(offset, 6 * sizeof(ColourVertex), 0);
            Draw(odd, 8, 0);
            Draw(own[0], 0, 0);
            Draw(own[1], 0, 0);
            EXPECT_EQ(mDevice->SetVertexDeclaration(mTwoStreams), D3D_OK);
            EXPECT_EQ(mDevice->SetStreamSource(0, seventh, 0, 12), D3D_OK);
            // Stride 0 keeps the stream on its one colour for all six vertices; the buffer holds
            // just 4 bytes, so any other stride would read past its end.
            EXPECT_EQ(mDevice->SetStreamSource(1, repeated, 0, 0), D3D_OK);
            EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
            EXPECT_EQ(mDevice->SetIndices(indices), D3D_OK);
            for (UINT i = 0; i < 2; ++i) {
                EXPECT_EQ(mDevice->SetStreamSource(0, split[i].positions, 2 * i * 12, 12), D3D_OK);
                EXPECT_EQ(mDevice->SetStreamSource(1, split[i].colours, 0, 4), D3D_OK);
                EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(3 + 6 * i), 0, 6, 3, 2), D3D_OK);
            }
        };
        // An uncounted first frame takes whatever work the first use of these buffers brings, so
        // the next one shows the settled cost.
        Frame(draws);
        d3d9::SetGlCallCounting(true);
        const unsigned long binds = d3d9::GetGlCallCount("BindVertexArray");
        // Braced initialisers are evaluated from left to right, so the frame is drawn before the
        // counter is read. As ordinary function arguments the two could run in either order.
        Result result{Frame(draws), d3d9::GetGlCallCount("BindVertexArray") - binds};
        d3d9::SetGlCallCounting(false);
        // Empties the list so that the next run creates its buffers without those of this run
        // still held by the fixture.
        while (!mObjects.empty()) {
            Release(mObjects.back());
        }
        return result;
    };
    const Result plain = run(false);
    const Result shared = run(true);
    // The plain run is checked against the computed image first; otherwise both runs could agree
    // on a wrong picture.
    EXPECT_EQ(plain.pixels, Columns({colours, colours + kColumns}));
    EXPECT_EQ(shared.pixels, plain.pixels);
    EXPECT_LT(shared.arrayBinds, plain.arrayBinds);
    // Every draw its own array, but for the four buffers read from a whole vertex, which share one.
    EXPECT_EQ(plain.arrayBinds, 8u);
    // Binds are counted, not arrays. The buffer at the odd offset is drawn between the four that
    // share, so their array is bound twice: pair and offset 1, odd 1, the two single buffers 1,
    // and the three split columns 3, making 6.
    EXPECT_EQ(shared.arrayBinds, 6u);
}

TEST_F(SharedBufferTest, ImagesInBuffersOfTheirOwnDrawFromOneVertexArrayWithoutBindingBuffers) {
    std::vector<IDirect3DVertexBuffer9*> images;
    for (UINT column = 0; column < kColumns; ++column) {
        // Greys run from 0x0F0F0F for column 0 to 0x7F7F7F for column 7, in steps of 16, so a
        // column drawn from the wrong image shows.
        images.push_back(Vertices(Column(column, 0x010101 * (column * 16 + 15))));
    }
    const auto draws = [&] {
        for (IDirect3DVertexBuffer9* const image : images) {
            Draw(image, 0, 0);
        }
    };
    Frame(draws);
    d3d9::SetGlCallCounting(true);
    const unsigned long arrays = d3d9::GetGlCallCount("BindVertexArray");
    const unsigned long buffers = d3d9::GetGlCallCount("BindBuffer");
    const unsigned long drawCalls = d3d9::GetGlDrawCount();
    const std::vector<std::uint32_t> pixels = Frame(draws);
    EXPECT_LE(d3d9::GetGlCallCount("BindVertexArray"), arrays + 1);
    EXPECT_EQ(d3d9::GetGlCallCount("BindBuffer"), buffers);
    // Eight images must still be eight GL draws: the saving has to come from shared state, not
    // from merging draws.
    EXPECT_EQ(d3d9::GetGlDrawCount(), drawCalls + kColumns);
    std::vector<D3DCOLOR> expected;
    for (UINT column = 0; column < kColumns; ++column) {
        expected.push_back(0x010101 * (column * 16 + 15));
    }
    EXPECT_EQ(pixels, Columns(expected));
}

// Neighbours in one arena: whatever happens to one, the other keeps its data.
TEST_F(SharedBufferTest, ALockReleaseOrResetOfABufferLeavesItsNeighboursData) {
    // Both the cases and the draws below capture this variable by reference. The cases are built
    // once while it is null and act on whichever buffer the loop has put in it.
    IDirect3DVertexBuffer9* first = nullptr;
    const auto fill = [&](const std::vector<ColourVertex>& vertices, const UINT from, const UINT count,
                          const DWORD flags) {
        Fill(first, from * sizeof(ColourVertex), &vertices[from], UINT(count * sizeof(ColourVertex)), flags);
    };
    struct Case {
        const char* name;
        // What happens to the first of the neighbours; it then draws column 0 in red.
        std::function<void()> act;
    };
    const Case cases[] = {
        {"discarded and filled anew", [&] { fill(Column(0, 0xFF0000), 0, 6, D3DLOCK_DISCARD); }},
        {"changed a vertex at a time, the last one first without overwriting the rest",
         [&] {
             // The decrement inside the condition visits 5 down to 0 and stops without the
             // unsigned counter wrapping into the body. Each pass locks one vertex only, so the
             // buffer is patched in six separate writes.
             for (UINT vertex = 6; vertex-- > 0;) {
                 fill(Column(0, 0xFF0000), vertex, 1, vertex == 5 ? D3DLOCK_NOOVERWRITE : 0);
             }
         }},
        {"released and replaced by a new buffer in its range",
         [&] {
             // The old buffer goes first, so its range can be free when the new one is made.
             // Assigning to first makes the later frame draw the replacement.
             Release(first);
             first = Vertices(Column(0, 0xFF0000));
         }},
        {"kept over a reset",
         [&] {
             fill(Column(0, 0xFF0000), 0, 6, 0);
             // Direct3D 9 refuses a Reset while resources in the default pool, such as render
             // targets, are still held. The pointers are nulled at once, so a failed reset leaves
             // no stale ones behind. The managed buffers are kept, which is the point of the case.
             mTarget->Release();
             mTarget = nullptr;
             mTexture->Release();
             mTexture = nullptr;
             D3DPRESENT_PARAMETERS parameters = Windowed16();
             ASSERT_EQ(mDevice->Reset(&parameters), D3D_OK);
             MakeTarget(kColumn * kColumns, 8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first = Vertices(Column(0, 0x00FF00));
        IDirect3DVertexBuffer9* const second = Vertices(Column(1, 0x0000FF));
        IDirect3DVertexBuffer9* const third = Vertices(Column(2, 0xFFFF00));
        const auto draws = [&] {
            Draw(first, 0, 0);
            Draw(second, 0, 0);
            Draw(third, 0, 0);
        };
        // Drawing before the act means it meets a buffer that draws have already read. Column 0
        // turns from green to red, so a lost write and a damaged neighbour give different
        // pictures.
        ASSERT_EQ(Frame(draws), Columns({0x00FF00, 0x0000FF, 0xFFFF00}));
        c.act();
        EXPECT_EQ(Frame(draws), Columns({0xFF0000, 0x0000FF, 0xFFFF00}));
        // What the buffers hold reads back as written.
        void* data = nullptr;
        ASSERT_EQ(second->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(std::memcmp(data, Column(1, 0x0000FF).data(), 6 * sizeof(ColourVertex)), 0);
        ASSERT_EQ(second->Unlock(), D3D_OK);
        while (!mObjects.empty()) {
            Release(mObjects.back());
        }
    }
}

// Written whole and drawn a part at a time, in any order: each part draws what was last written.
TEST_F(SharedBufferTest, ABufferDrawnInPartsDrawsTheLastWritesOfEachPart) {
    // Adding the column number changes the lowest blue bits, so the three parts differ: 0xFF0000,
    // 0xFF0001 and 0xFF0002 after the rewrite.
    const auto quads = [&](const D3DCOLOR colour) {
        std::vector<ColourVertex> vertices;
        for (UINT column = 0; column < 3; ++column) {
            const std::vector<ColourVertex> quad = Column(column, colour + column);
            vertices.insert(vertices.end(), quad.begin(), quad.end());
        }
        return vertices;
    };
    const std::vector<UINT> orders[] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
    for (const std::vector<UINT>& order : orders) {
        SCOPED_TRACE(testing::PrintToString(order));
        IDirect3DVertexBuffer9* const buffer = Vertices(quads(0x00FF00));
        // Only the first six of the 18 vertices are drawn before the rewrite, so the other two
        // parts are first drawn with the new data.
        ASSERT_EQ(Frame([&] { Draw(buffer, 0, 0); }), Columns({0x00FF00}));
        const std::vector<ColourVertex> written = quads(0xFF0000);
        Fill(buffer, 0, written.data(), UINT(written.size() * sizeof(ColourVertex)), D3DLOCK_DISCARD);
        for (const UINT part : order) {
            // For part 2 this gives black, black, 0xFF0002. Each frame is cleared, so only the
            // part just drawn may show.
            std::vector<D3DCOLOR> expected(part + 1, 0xFF000000);
            expected[part] = 0xFF0000 + part;
            EXPECT_EQ(Frame([&] { Draw(buffer, 0, 6 * part); }), Columns(expected)) << "part " << part;
        }
        Release(buffer);
    }
}

// Meshes whose positions are written to a buffer of a pair in turn, their colours kept: once both
// buffers were drawn, either phase of the frame draws every mesh from one vertex array.
TEST_F(SharedBufferTest, MeshesWithPositionsInAPairOfBuffersShareOneVertexArrayInEitherPhase) {
    constexpr UINT kMeshes = 3;
    // Indexed by mesh, then by phase. Both buffers of a pair get the same coordinates, so the two
    // phases must give the same image.
    IDirect3DVertexBuffer9* positions[kMeshes][2] = {};
    IDirect3DVertexBuffer9* colours[kMeshes] = {};
    for (UINT mesh = 0; mesh < kMeshes; ++mesh) {
        std::vector<float> coordinates;
        for (const ColourVertex& vertex : Column(mesh, 0)) {
            coordinates.insert(coordinates.end(), {vertex.x, vertex.y, vertex.z});
        }
        for (IDirect3DVertexBuffer9*& buffer : positions[mesh]) {
            buffer = Vertices(coordinates.data(), UINT(coordinates.size() * sizeof(float)));
        }
        // The shift moves 0x40 up one channel a mesh: 0x000040, 0x004000, 0x400000.
        const std::vector<D3DCOLOR> vertexColours(6, 0xFF000000 | (0x40 << (8 * mesh)));
        colours[mesh] = Vertices(vertexColours.data(), UINT(vertexColours.size() * sizeof(D3DCOLOR)));
    }
    const auto draws = [&](const UINT phase) {
        // The phase is captured by copy because it is a parameter of the outer lambda and is gone
        // once that returns; a reference to it would dangle.
        return [&, phase] {
            EXPECT_EQ(mDevice->SetVertexDeclaration(mTwoStreams), D3D_OK);
            for (UINT mesh = 0; mesh < kMeshes; ++mesh) {
                EXPECT_EQ(mDevice->SetStreamSource(0, positions[mesh][phase], 0, 12), D3D_OK);
                EXPECT_EQ(mDevice->SetStreamSource(1, colours[mesh], 0, 4), D3D_OK);
                EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
            }
        };
    };
    Frame(draws(0));
    // Positions of a draw in between take the start of the second buffers' arena.
    const std::vector<float> stray(6 * 3, 0.0f);
    const D3DCOLOR black = 0xFF000000;
    // All six positions are zero, so the triangles have no area and paint nothing. The buffers
    // matter only for being placed between the two phases.
    IDirect3DVertexBuffer9* const strayPositions = Vertices(stray.data(), UINT(stray.size() * sizeof(float)));
    IDirect3DVertexBuffer9* const strayColour = Vertices(&black, sizeof(black));
    Frame([&] {
        EXPECT_EQ(mDevice->SetVertexDeclaration(mTwoStreams), D3D_OK);
        EXPECT_EQ(mDevice->SetStreamSource(0, strayPositions, 0, 12), D3D_OK);
        EXPECT_EQ(mDevice->SetStreamSource(1, strayColour, 0, 0), D3D_OK);
        EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    });
    Frame(draws(1));
    d3d9::SetGlCallCounting(true);
    // Alternating twice checks the return to each phase as well as the first switch. Three meshes
    // with an array each would cost three binds a frame; exactly one is allowed.
    for (const UINT phase : {0u, 1u, 0u, 1u}) {
        SCOPED_TRACE(phase);
        const unsigned long binds = d3d9::GetGlCallCount("BindVertexArray");
        EXPECT_EQ(Frame(draws(phase)), Columns({0x000040, 0x004000, 0x400000}));
        EXPECT_EQ(d3d9::GetGlCallCount("BindVertexArray"), binds + 1);
    }
}

} // namespace
