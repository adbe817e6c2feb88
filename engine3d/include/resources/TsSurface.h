#pragma once
// Surfaces: geometry filled at run time vertex by vertex between Begin and End, straight into a
// dynamic vertex buffer. A kick flag with each vertex tells where a triangle strip starts; indexed
// surfaces generate their indices from these flags, so that many strips draw in one call. A
// second buffer set lets a surface be refilled while the display still reads the first.

#include "TsResource.h"
#include "kernel/TsHrdwStream.h"

#include <cstdint>

class TsSurfaceDraw;

// The vertex format byte; the present elements lie in stream 0 in this order.
enum SurfaceFormat : std::uint8_t {
    SURF_POSITION = 0x01, // 3 floats, required
    SURF_TEXCOORD = 0x02, // 2 floats
    SURF_COLOR = 0x04,    // 32-bit ARGB (colour format 2)
    SURF_NORMAL = 0x08,   // 3 floats
    SURF_INDEXED = 0x10,  // an index buffer generated from the kick flags
};

// Process bits of the display side.
enum SurfaceProcess : std::uint8_t {
    SURF_PROCESS_TRANSFER = 0x01, // bring set 2 into set 1 before drawing
    SURF_PROCESS_FILL = 0x02,     // filling allowed
    SURF_PROCESS_INDICES = 0x04,  // generate indices before drawing
};

// The writer's side.
class TsSurface : public TsResource {
public:
    static constexpr RscClassUID kClassUID = 0x7D788970;

    // Null when maxSize is below 3 or the format has no position.
    static TsSurface* Create(std::uint16_t inMaxSize, std::uint8_t inFormat);

    virtual TsSurfaceDraw* GetDrawInterface() = 0;
    virtual std::uint8_t GetFormat() const = 0;
    // Whether any of the bits is set.
    virtual bool TestFormat(std::uint8_t inBits) const = 0;
    virtual std::uint16_t GetMaxVertices() const = 0;
    virtual bool IsDoubleBuffered() const = 0;
    virtual bool HasSecondSet() const = 0;
    // 2: vertex colours are stored as ARGB.
    virtual int GetColorFormat() const = 0;
    // Option 0 swaps the sets at transfer, any other value copies set 2 into set 1.
    virtual void SetDoubleBuffered(std::uint8_t inOption, bool inCreate) = 0;
    virtual void SetSingleBuffered(bool inRelease) = 0;

    // Opens a fill at that vertex; false when filling is not allowed, the lock fails, or the
    // display still reads a single-buffered surface.
    virtual bool Begin(std::uint16_t inFirstVertex) = 0;
    // These three write into the current vertex; Vertex writes its position and moves on.
    virtual void TexCoord(const float* inUV) = 0;
    virtual void Color(std::uint32_t inColor, int inColorFormat) = 0;
    virtual void Normal(const float* inNormal) = 0;
    virtual void Vertex(const float* inPosition, bool inKick) = 0;
    virtual void End() = 0;

protected:
    ~TsSurface() = default;
};

// The display's side. Set 1 is the set drawn; the set arguments take 1 for set 1 and any other
// value for set 2.
class TsSurfaceDraw : public TsInterface {
public:
    virtual TsSurface* GetSurface() = 0;
    virtual Hrdw::DeclId GetVertexDecl() const = 0;
    virtual std::uint8_t GetFormat() const = 0;
    virtual bool TestFormat(std::uint8_t inBits) const = 0;
    virtual std::uint32_t GetVertexSize() const = 0;
    virtual std::uint16_t GetMaxVertices() const = 0;
    virtual bool IsDoubleBuffered() const = 0;
    virtual bool HasSecondSet() const = 0;
    virtual int GetColorFormat() const = 0;
    // Bytes of one element (a SurfaceFormat bit; 2 for an index), 0 for anything else.
    virtual std::uint32_t GetElementSize(std::uint8_t inBit) const = 0;
    // Whether the display may still read the surface's buffers.
    virtual bool IsInUse() const = 0;
    virtual void SetProcessBits(std::uint8_t inBits) = 0;
    virtual void ClearProcessBits(std::uint8_t inBits) = 0;
    virtual bool TestProcessBits(std::uint8_t inBits) const = 0;
    virtual bool CreateSet(int inSet) = 0;
    virtual void ReleaseSet(int inSet) = 0;
    virtual Hrdw::VertexBufferId GetVertexBuffer(int inSet) const = 0;
    virtual Hrdw::IndexBufferId GetIndexBuffer(int inSet) const = 0;
    virtual const std::uint16_t* GetKickIndices(int inSet) const = 0;
    virtual std::uint16_t GetNbVertices(int inSet) const = 0;
    virtual void GenerateIdxFromKick(int inSet) = 0;
    virtual bool MarkSecondSetFilled() = 0;
    // The first index (indexed) or vertex of a run, and the indices or vertices it spans; a
    // count of 0 draws nothing.
    virtual std::uint32_t GetKickStart(int inSet, std::uint16_t inVertex) const = 0;
    virtual std::uint32_t GetKickCount(int inSet, std::uint16_t inFirst, std::uint16_t inCount) const = 0;
    // False while in use or below 3; the sets are made again by the next Begin.
    virtual bool SetMaxVertices(std::uint16_t inMaxSize) = 0;
    virtual void SetDoubleBuffered(std::uint8_t inOption, bool inCreate) = 0;
    virtual void SetSingleBuffered(bool inRelease) = 0;
    // Brings set 2 into set 1 when it was filled, generates the indices, stamps the frame.
    virtual void UpdateBeforeDraw() = 0;

protected:
    ~TsSurfaceDraw() = default;
};
