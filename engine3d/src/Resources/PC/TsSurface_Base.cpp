/*
 * Implements vertex surfaces that the program fills one vertex at a time and draws as triangle
 * strips, optionally joined through an index buffer. Begin locks a vertex buffer, the element
 * calls write into the current vertex, Vertex finishes it and moves on, and End unlocks. A surface
 * has up to two buffer sets: set 1 is the one drawn, and set 2 takes the writing while set 1 may
 * still be in use. UpdateBeforeDraw then brings a filled set 2 forward, rebuilds the indices from
 * the kick flags and stamps the frame, and that stamp decides whether the surface counts as in
 * use.
 */
#include "resources/TsSurface.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Color.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Mem_I.h"
#include "d3d9/VertexDeclaration.h"
#include "managers/TsDpyManager.h"

#include <cstring>
#include <utility>

namespace {

// Index buffers hold this many indices per vertex: a strip join repeats one vertex.
constexpr std::uint32_t COEFF_ALLOC_INDEX_BUFFER = 2;
constexpr int kColorFormat = ts::color::FORMAT_ARGB;

// Ties a format bit to its size in bytes and to its Direct3D declaration type and usage.
struct Element {
    std::uint8_t bit;
    std::uint8_t size;
    int type;
    int usage;
};

// The order here is the order of the elements in a vertex. The vertex declaration, ElementOffset
// and the vertex size are all derived from this table, so a change here moves them together.
constexpr Element kElements[] = {
    {SURF_POSITION, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION},
    {SURF_TEXCOORD, 8, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD},
    {SURF_COLOR, 4, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR},
    {SURF_NORMAL, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL},
};

std::uint32_t ElementSize(const std::uint8_t inBit) {
    for (const Element& element : kElements) {
        if (element.bit == inBit) {
            return element.size;
        }
    }
    // SURF_INDEXED is no vertex element, hence not in the table: it gives the 2 bytes of a 16-bit
    // index. An unknown bit gives 0.
    return inBit == SURF_INDEXED ? 2 : 0;
}

// Where the element lies in a vertex of the format: after the present elements of lower bits.
std::uint32_t ElementOffset(const std::uint8_t inFormat, const std::uint8_t inBit) {
    // With position, texture coordinates and colour, the colour lies at 12 + 8 = 20; without
    // texture coordinates it lies at 12.
    std::uint32_t offset = 0;
    for (const Element& element : kElements) {
        if (element.bit == inBit) {
            break;
        }
        offset += (inFormat & element.bit) != 0 ? element.size : 0;
    }
    return offset;
}

// CreateSet fills in the buffers and arrays together or not at all, so a vb other than 0 also
// vouches for both kick arrays.
struct BufferSet {
    Hrdw::IndexBufferId ib;   // 0 when not indexed or not created
    Hrdw::VertexBufferId vb;  // 0: the set does not exist
    std::uint16_t* kickIndex; // per vertex, its position in the index buffer
    std::uint16_t* kickFlag;  // per vertex, 1 = kick
    std::uint16_t vertexCount;
    std::uint16_t indexCount;
};

class TsSurfaceBase final : public TsSurface, public TsSurfaceDraw {
public:
    TsSurfaceBase(const std::uint16_t inMaxSize, const std::uint8_t inFormat, const Hrdw::DeclId inDecl)
        : maxSize(inMaxSize), decl(inDecl), format(inFormat) {
        // Position, texture coordinates and normal, for example, make 12 + 8 + 12 = 32 bytes a
        // vertex.
        for (const Element& element : kElements) {
            vertexSize += (format & element.bit) != 0 ? element.size : 0;
        }
    }
    // ReleaseSet also unlocks a set that is still being filled.
    ~TsSurfaceBase() {
        ReleaseSet(2);
        ReleaseSet(1);
    }

    TsInterface* GetInstance() override { return static_cast<TsSurface*>(this); }
    std::uint32_t AddRef() override { return ++refCpt; }
    std::uint32_t GetRefCount() const override { return refCpt; }
    std::uint32_t Release() override;
    RscClassUID GetClassUID() const override { return kClassUID; }
    RscUID GetUID() const override { return 0; }

    TsSurfaceDraw* GetDrawInterface() override { return this; }
    TsSurface* GetSurface() override { return this; }
    Hrdw::DeclId GetVertexDecl() const override { return decl; }
    std::uint8_t GetFormat() const override { return format; }
    bool TestFormat(const std::uint8_t inBits) const override { return (format & inBits) != 0; }
    std::uint32_t GetVertexSize() const override { return vertexSize; }
    std::uint16_t GetMaxVertices() const override { return maxSize; }
    bool IsDoubleBuffered() const override { return doubleBuffered != 0; }
    bool HasSecondSet() const override { return sets[1].vb != 0; }
    int GetColorFormat() const override { return kColorFormat; }
    std::uint32_t GetElementSize(const std::uint8_t inBit) const override { return ElementSize(inBit); }
    bool IsInUse() const override { return DpyManager::IsStampInUse(frameStamp); }
    void SetProcessBits(const std::uint8_t inBits) override { processBits |= inBits; }
    void ClearProcessBits(const std::uint8_t inBits) override { processBits &= std::uint8_t(~inBits); }
    bool TestProcessBits(const std::uint8_t inBits) const override { return (processBits & inBits) != 0; }
    bool CreateSet(int inSet) override;
    void ReleaseSet(int inSet) override;
    Hrdw::VertexBufferId GetVertexBuffer(const int inSet) const override { return SetOf(inSet).vb; }
    Hrdw::IndexBufferId GetIndexBuffer(const int inSet) const override { return SetOf(inSet).ib; }
    const std::uint16_t* GetKickIndices(const int inSet) const override { return SetOf(inSet).kickIndex; }
    std::uint16_t GetNbVertices(const int inSet) const override { return SetOf(inSet).vertexCount; }
    void GenerateIdxFromKick(int inSet) override;
    bool MarkSecondSetFilled() override;
    std::uint32_t GetKickStart(int inSet, std::uint16_t inVertex) const override;
    std::uint32_t GetKickCount(int inSet, std::uint16_t inFirst, std::uint16_t inCount) const override;
    bool SetMaxVertices(std::uint16_t inMaxSize) override;
    void SetDoubleBuffered(std::uint8_t inOption, bool inCreate) override;
    void SetSingleBuffered(bool inRelease) override;
    void UpdateBeforeDraw() override;

    bool Begin(std::uint16_t inFirstVertex) override;
    void TexCoord(const float* inUV) override;
    void Color(std::uint32_t inColor, int inColorFormat) override;
    void Normal(const float* inNormal) override;
    void Vertex(const float* inPosition, bool inKick) override;
    void End() override;

private:
    // Marks lockedSlot as free, as 0 and 1 are both real slots.
    static constexpr int kNoSet = -1;

    // Callers number the sets 1 and 2 while the array uses 0 and 1. A number other than 1 leads to
    // the second set.
    BufferSet& SetOf(const int inSet) { return sets[inSet == 1 ? 0 : 1]; }
    const BufferSet& SetOf(const int inSet) const { return sets[inSet == 1 ? 0 : 1]; }
    bool LockForFill(int inSlot, std::uint16_t inFirstVertex);
    void ClearFill();
    // The current vertex's element of that bit, or null when nothing may be written there.
    std::uint8_t* FillTarget(std::uint8_t inBit);
    void TransferSecondSet();

    std::uint32_t refCpt = 1;
    std::uint16_t maxSize;
    Hrdw::DeclId decl;
    std::uint8_t format;
    std::uint32_t vertexSize = 0;
    // Raised by End or MarkSecondSetFilled, and lowered by UpdateBeforeDraw once set 2 has been
    // brought forward.
    bool set2Filled = false;
    std::uint8_t doubleBuffered = 0;
    std::uint8_t processBits = SURF_PROCESS_TRANSFER | SURF_PROCESS_FILL | SURF_PROCESS_INDICES;
    // Chooses how TransferSecondSet works: 0 swaps the two sets, another value copies set 2 into
    // set 1.
    std::uint8_t doubleBufferOption = 0;
    BufferSet sets[2] = {};
    std::uint8_t* lockedVBBuffer = nullptr;
    // The index of the vertex being written, not a size in bytes.
    std::uint16_t curVertexSize = 0;
    // The kickFlag array of the locked set, indexed by curVertexSize.
    std::uint16_t* curKick = nullptr;
    int lockedSlot = kNoSet; // 0 for set 1, 1 for set 2
    // Frame number of the last UpdateBeforeDraw, or -1 before the first one.
    std::int32_t frameStamp = -1;
};

std::uint32_t TsSurfaceBase::Release() {
    TS_ASSERT(refCpt > 0);
    if (refCpt == 0) {
        return 0;
    }
    if (refCpt >= 2) {
        return --refCpt;
    }
    // The last reference is not dropped while the display may still read the buffers. The count
    // stays at 1, so the later release arrives at this same test.
    if (IsInUse()) {
        // The garbager's release comes back here once the display is done.
        DpyManager::AddToGarbager(static_cast<TsSurface*>(this));
        return refCpt;
    }
    refCpt = 0;
    ts::mem::Free(ts::DestructInPlace(this));
    return 0;
}

// Succeeds at once if the set is already there, so callers can use it to make sure of a set.
bool TsSurfaceBase::CreateSet(const int inSet) {
    BufferSet& set = SetOf(inSet);
    if (set.vb != 0) {
        return true;
    }
    const bool indexed = TestFormat(SURF_INDEXED);
    // Everything is created in this copy, and the real set is overwritten only when nothing
    // failed. After a failure the set is therefore still as it was.
    BufferSet made = set;
    made.vb = Hrdw::CreateVertexBuffer(std::uint32_t(maxSize) * vertexSize, true);
    // In bytes: 100 vertices take 100 * 2 * 2 = 400, room for 200 indices of 16 bits.
    made.ib = indexed && made.vb != 0
                  ? Hrdw::CreateIndexBuffer(std::uint32_t(maxSize) * 2 * COEFF_ALLOC_INDEX_BUFFER, Hrdw::INDEX_16, 1)
                  : 0;
    // Zeroed, so that index generation over the whole capacity reads defined flags.
    made.kickIndex = static_cast<std::uint16_t*>(ts::mem::CallocF2(maxSize, sizeof(std::uint16_t)));
    made.kickFlag = static_cast<std::uint16_t*>(ts::mem::CallocF2(maxSize, sizeof(std::uint16_t)));
    if (made.vb == 0 || (indexed && made.ib == 0) || made.kickIndex == nullptr || made.kickFlag == nullptr) {
        if (made.vb != 0) {
            Hrdw::ReleaseVertexBuffer(made.vb);
        }
        if (made.ib != 0) {
            Hrdw::ReleaseIndexBuffer(made.ib);
        }
        ts::mem::FreeF2(made.kickIndex);
        ts::mem::FreeF2(made.kickFlag);
        return false;
    }
    set = made;
    return true;
}

// Harmless for a set that does not exist. The vertex and index counts are left alone here;
// SetMaxVertices clears them itself.
void TsSurfaceBase::ReleaseSet(const int inSet) {
    BufferSet& set = SetOf(inSet);
    // A set released in the middle of a fill has to be unlocked before its buffer goes. ClearFill
    // then makes later element calls find no target instead of writing through a stale pointer.
    if (lockedSlot != kNoSet && &sets[lockedSlot] == &set) {
        Hrdw::UnlockVertexBuffer(set.vb);
        ClearFill();
    }
    if (set.vb == 0) {
        return;
    }
    Hrdw::ReleaseVertexBuffer(set.vb);
    if (set.ib != 0) {
        Hrdw::ReleaseIndexBuffer(set.ib);
    }
    ts::mem::FreeF2(set.kickIndex);
    ts::mem::FreeF2(set.kickFlag);
    set.vb = 0;
    set.ib = 0;
    set.kickIndex = nullptr;
    set.kickFlag = nullptr;
}

// Rewrites the whole index buffer from the kick flags and records for each vertex where its own
// index went. Flags 1, 1, 1, 0, 0, 1 give the indices 0, 1, 2, 2, 3, 3, 4, 5 and the positions 0,
// 1, 2, 4, 6, 7. As a strip, only the triangles 0-1-2 and 3-4-5 have an area.
void TsSurfaceBase::GenerateIdxFromKick(const int inSet) {
    BufferSet& set = SetOf(inSet);
    if (!TestFormat(SURF_INDEXED) || set.ib == 0) {
        return;
    }
    std::uint16_t* const lockedIBBuffer =
        static_cast<std::uint16_t*>(Hrdw::LockIndexBuffer(set.ib, 0, 0, Hrdw::LOCK_DISCARD));
    TS_ASSERT(lockedIBBuffer);
    if (lockedIBBuffer == nullptr) {
        return;
    }
    std::uint32_t n = 0;
    // Runs over the capacity and not over vertexCount, so positions are defined for vertices not
    // yet filled.
    for (std::uint32_t i = 0; i < maxSize; ++i) {
        // Repeating the previous vertex joins the new strip to the last by degenerate triangles.
        if (set.kickFlag[i] == 0 && i >= 2) {
            lockedIBBuffer[n++] = std::uint16_t(i - 1);
        }
        // Stored after the repeated index, so a draw starting at this vertex does not begin with
        // the tail of the strip before.
        set.kickIndex[i] = std::uint16_t(n);
        lockedIBBuffer[n++] = std::uint16_t(i);
    }
    set.indexCount = std::uint16_t(n);
    Hrdw::UnlockIndexBuffer(set.ib);
    Hrdw::IBSetValidData(set.ib);
    // The first two vertices add one index each and the others at most two, so n cannot exceed 2 *
    // maxSize - 2.
    TS_ASSERT(n < std::uint32_t(maxSize) * COEFF_ALLOC_INDEX_BUFFER);
}

// For callers that write set 2 without Begin and End; End raises the same flag.
bool TsSurfaceBase::MarkSecondSetFilled() {
    if (sets[1].vb == 0) {
        return false;
    }
    set2Filled = true;
    return true;
}

std::uint32_t TsSurfaceBase::GetKickStart(const int inSet, const std::uint16_t inVertex) const {
    const BufferSet& set = SetOf(inSet);
    // A triangle needs three vertices: with 10 filled, 7 is the last start accepted. The signed
    // arithmetic keeps a count below 3 from wrapping. Note that 0 is also the regular answer for
    // vertex 0.
    if (int(inVertex) > int(set.vertexCount) - 3) {
        return 0;
    }
    if (!TestFormat(SURF_INDEXED)) {
        return inVertex;
    }
    return set.kickIndex != nullptr ? set.kickIndex[inVertex] : 0;
}

// Gives how many indices, or vertices without indexing, to draw for a run of vertices. Runs that
// are too short or pass the filled part give 0.
std::uint32_t TsSurfaceBase::GetKickCount(const int inSet, const std::uint16_t inFirst,
                                          const std::uint16_t inCount) const {
    const BufferSet& set = SetOf(inSet);
    if (std::uint32_t(inFirst) + inCount > set.vertexCount || inCount <= 2) {
        return 0;
    }
    if (!TestFormat(SURF_INDEXED)) {
        return inCount;
    }
    if (set.kickIndex == nullptr) {
        return 0;
    }
    // The span between the two positions includes the repeated indices: in the example at
    // GenerateIdxFromKick, 6 vertices from 0 give 7 - 0 + 1 = 8.
    return std::uint32_t(set.kickIndex[inFirst + inCount - 1] - set.kickIndex[inFirst]) + 1;
}

// Refused while the surface is in use, because both sets are thrown away: their buffers and arrays
// were sized for the old maximum. The content is lost, and the next Begin creates set 1 anew.
bool TsSurfaceBase::SetMaxVertices(const std::uint16_t inMaxSize) {
    if (IsInUse() || inMaxSize < 3) {
        return false;
    }
    ReleaseSet(2);
    ReleaseSet(1);
    maxSize = inMaxSize;
    lockedSlot = kNoSet;
    for (BufferSet& set : sets) {
        set.vertexCount = 0;
        set.indexCount = 0;
    }
    return true;
}

// Without inCreate, set 2 is made later, by the first Begin that finds set 1 in use.
void TsSurfaceBase::SetDoubleBuffered(const std::uint8_t inOption, const bool inCreate) {
    doubleBuffered = 1;
    doubleBufferOption = inOption;
    if (inCreate) {
        CreateSet(2);
    }
}

// Unless inRelease is set, an existing set 2 stays, and Begin goes on filling it because it looks
// at the buffer and not at this flag.
void TsSurfaceBase::SetSingleBuffered(const bool inRelease) {
    doubleBuffered = 0;
    if (inRelease) {
        ReleaseSet(2);
    }
}

void TsSurfaceBase::TransferSecondSet() {
    BufferSet& front = sets[0];
    BufferSet& back = sets[1];
    // The cheap way: the sets trade places and the old front becomes the next one to fill. Indices
    // are generated for set 2 beforehand, so what arrives in front is complete.
    if (doubleBufferOption == 0) {
        if (TestProcessBits(SURF_PROCESS_INDICES)) {
            GenerateIdxFromKick(2);
        }
        std::swap(front, back);
        return;
    }
    // The copying way: set 2 keeps its data and its buffers, and set 1 receives the same vertices.
    front.vertexCount = back.vertexCount;
    front.indexCount = back.indexCount;
    const void* const ptrF = Hrdw::LockVertexBuffer(back.vb, 0, 0, Hrdw::LOCK_READONLY);
    // Locked only if the source could be, and each buffer is unlocked only if its own lock
    // succeeded.
    void* const ptrB = ptrF != nullptr ? Hrdw::LockVertexBuffer(front.vb, 0, 0, Hrdw::LOCK_DISCARD) : nullptr;
    TS_ASSERT(ptrF && ptrB);
    if (ptrB != nullptr) {
        std::memcpy(ptrB, ptrF, std::size_t(front.vertexCount) * vertexSize);
        Hrdw::UnlockVertexBuffer(front.vb);
    }
    if (ptrF != nullptr) {
        Hrdw::UnlockVertexBuffer(back.vb);
    }
    // The flags have to be in set 1 before the index generation below reads them.
    std::memcpy(front.kickIndex, back.kickIndex, std::size_t(front.vertexCount) * sizeof(std::uint16_t));
    std::memcpy(front.kickFlag, back.kickFlag, std::size_t(front.vertexCount) * sizeof(std::uint16_t));
    if (TestProcessBits(SURF_PROCESS_INDICES)) {
        GenerateIdxFromKick(1);
    }
    if (Hrdw::VBValidData(back.vb)) {
        Hrdw::VBSetValidData(front.vb);
    }
}

// To be called before each draw of the surface. Both sets must exist for a transfer, since
// swapping or copying needs two sides.
void TsSurfaceBase::UpdateBeforeDraw() {
    TS_ASSERT(refCpt > 0);
    if (TestProcessBits(SURF_PROCESS_TRANSFER) && set2Filled && sets[1].vb != 0 && sets[0].vb != 0) {
        TransferSecondSet();
        set2Filled = false;
    } else if (TestProcessBits(SURF_PROCESS_INDICES)) {
        GenerateIdxFromKick(1);
    }
    // From here on IsInUse tests against this frame, which makes Begin avoid set 1 and Release
    // wait.
    frameStamp = DpyManager::GetFrameNumber();
}

bool TsSurfaceBase::LockForFill(const int inSlot, const std::uint16_t inFirstVertex) {
    void* const data = Hrdw::LockVertexBuffer(sets[inSlot].vb, 0, 0, Hrdw::LOCK_DISCARD);
    if (data == nullptr) {
        return false;
    }
    // The fill state is set only after the lock worked, so a failed Begin leaves no fill open.
    lockedVBBuffer = static_cast<std::uint8_t*>(data);
    lockedSlot = inSlot;
    curVertexSize = inFirstVertex;
    curKick = sets[inSlot].kickFlag;
    return true;
}

void TsSurfaceBase::ClearFill() {
    lockedVBBuffer = nullptr;
    lockedSlot = kNoSet;
    curVertexSize = 0;
    curKick = nullptr;
}

// Opens a fill at the given vertex and returns false when none can start: one is already open,
// filling is switched off, or no set is free. A caller that got true must finish with End.
bool TsSurfaceBase::Begin(const std::uint16_t inFirstVertex) {
    TS_ASSERT(!lockedVBBuffer);
    if (lockedVBBuffer != nullptr || !TestProcessBits(SURF_PROCESS_FILL)) {
        return false;
    }
    TS_ASSERT(inFirstVertex < maxSize);
    // Set 1 is made even if the fill goes to set 2, because a transfer needs it as its target.
    if (inFirstVertex >= maxSize || !CreateSet(1)) {
        return false;
    }
    // An existing set 2 is the one to fill. Otherwise set 1 is written directly if it is not in
    // use, and if it is, a double-buffered surface gets its set 2 now.
    if (sets[1].vb == 0) {
        if (!IsInUse()) {
            return LockForFill(0, inFirstVertex);
        }
        if (doubleBuffered == 0 || !CreateSet(2)) {
            return false;
        }
    }
    return LockForFill(1, inFirstVertex);
}

std::uint8_t* TsSurfaceBase::FillTarget(const std::uint8_t inBit) {
    TS_ASSERT(curVertexSize < maxSize);
    TS_ASSERT(lockedVBBuffer);
    // An element the format lacks would be written over the next vertex, or past the buffer.
    if (!TestProcessBits(SURF_PROCESS_FILL) || curVertexSize >= maxSize || lockedVBBuffer == nullptr ||
        !TestFormat(inBit)) {
        return nullptr;
    }
    // For a format of position, texture coordinates and colour, 24 bytes a vertex, the colour of
    // vertex 2 lies at 2 * 24 + 20 = 68.
    return lockedVBBuffer + std::size_t(curVertexSize) * vertexSize + ElementOffset(format, inBit);
}

// Like Color and Normal, this writes to the current vertex and so has to come before the Vertex
// call that ends it. If the format lacks the element, the call has no effect.
void TsSurfaceBase::TexCoord(const float* const inUV) {
    std::uint8_t* const target = FillTarget(SURF_TEXCOORD);
    if (target != nullptr) {
        std::memcpy(target, inUV, 2 * sizeof(float));
    }
}

void TsSurfaceBase::Color(const std::uint32_t inColor, const int inColorFormat) {
    std::uint8_t* const target = FillTarget(SURF_COLOR);
    if (target != nullptr) {
        const std::uint32_t color = ts::color::Convert(kColorFormat, inColorFormat, inColor);
        std::memcpy(target, &color, sizeof(color));
    }
}

void TsSurfaceBase::Normal(const float* const inNormal) {
    std::uint8_t* const target = FillTarget(SURF_NORMAL);
    if (target != nullptr) {
        std::memcpy(target, inNormal, 3 * sizeof(float));
    }
}

// Ends the current vertex. Past the capacity FillTarget gives null, so surplus vertices are
// dropped and the index stays put.
void TsSurfaceBase::Vertex(const float* const inPosition, const bool inKick) {
    std::uint8_t* const target = FillTarget(SURF_POSITION);
    if (target == nullptr) {
        return;
    }
    std::memcpy(target, inPosition, 3 * sizeof(float));
    // The first two vertices always start the strip; without indices every vertex counts.
    curKick[curVertexSize] = inKick || curVertexSize < 2 || !TestFormat(SURF_INDEXED) ? 1 : 0;
    ++curVertexSize;
}

void TsSurfaceBase::End() {
    TS_ASSERT(lockedVBBuffer);
    if (lockedVBBuffer == nullptr) {
        return;
    }
    // Looked up before ClearFill resets lockedSlot.
    BufferSet& set = sets[lockedSlot];
    // Unlocked even when filling was disallowed during the fill, so that the next Begin can lock.
    Hrdw::UnlockVertexBuffer(set.vb);
    const bool filled = TestProcessBits(SURF_PROCESS_FILL);
    if (filled) {
        // The count can only grow here: filling vertices 0 to 9 of a set that already had 30
        // leaves it at 30.
        set.vertexCount = set.vertexCount > curVertexSize ? set.vertexCount : curVertexSize;
        Hrdw::VBSetValidData(set.vb);
    }
    ClearFill();
    // Once set 2 exists Begin directs fills to it, so UpdateBeforeDraw has to be told that there
    // is something to bring forward.
    if (filled && sets[1].vb != 0) {
        set2Filled = true;
    }
}

} // namespace

// Needs room for one triangle and a position in the format. No buffers are made yet; the first
// Begin does that.
TsSurface* TsSurface::Create(const std::uint16_t inMaxSize, const std::uint8_t inFormat) {
    if (inMaxSize < 3 || (inFormat & SURF_POSITION) == 0) {
        return nullptr;
    }
    Hrdw::BeginVertexDeclaration();
    // Counts up in table order over the elements present, which gives the same offsets as
    // ElementOffset.
    std::uint32_t offset = 0;
    for (const Element& element : kElements) {
        if ((inFormat & element.bit) != 0) {
            Hrdw::AddToVertexDeclaration(0, std::uint8_t(offset), element.type, element.usage, 0);
            offset += element.size;
        }
    }
    const Hrdw::DeclId decl = Hrdw::EndVertexDeclaration();
    if (decl == 0) {
        return nullptr;
    }
    void* const block = ts::mem::Alloc(sizeof(TsSurfaceBase), ts::mem::ALLOC_FLAGS_10);
    return block != nullptr ? ts::ConstructInPlace<TsSurfaceBase>(block, inMaxSize, inFormat, decl) : nullptr;
}
