/*
 * Turns an array of D3DVERTEXELEMENT9 into the attributes that draws feed to GL. Create walks the
 * elements up to the end marker, checks them against the type table and the attribute locations,
 * and gathers a mask of the streams read and how far into a vertex each is read. One element that
 * fails the checks fails the whole declaration. The constructor attaches the object to its device,
 * and the destructor tells the device before it detaches.
 */
#include "VertexDeclaration.h"

#include "AttributeLocations.h"
#include "Device.h"
#include "Faults.h"
#include "VertexArrayCache.h"

#include <algorithm>
#include <memory>

namespace d3d9 {

namespace {

struct TypeLayout {
    GLint components;
    GLenum type;
    GLboolean normalized;
    UINT bytes;
};

// By D3DDECLTYPE; no components for the types the device does not feed.
constexpr TypeLayout kTypes[] = {
    {1, GL_FLOAT, GL_FALSE, 4},
    {2, GL_FLOAT, GL_FALSE, 8},
    {3, GL_FLOAT, GL_FALSE, 12},
    {4, GL_FLOAT, GL_FALSE, 16},
    {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4},
    {4, GL_UNSIGNED_BYTE, GL_FALSE, 4},
    {2, GL_SHORT, GL_FALSE, 4},
    {4, GL_SHORT, GL_FALSE, 8},
    {4, GL_UNSIGNED_BYTE, GL_TRUE, 4},
    {2, GL_SHORT, GL_TRUE, 4},
    {4, GL_SHORT, GL_TRUE, 8},
    {2, GL_UNSIGNED_SHORT, GL_TRUE, 4},
    {4, GL_UNSIGNED_SHORT, GL_TRUE, 8},
    {0, 0, GL_FALSE, 0},
    {0, 0, GL_FALSE, 0},
    {2, GL_HALF_FLOAT, GL_FALSE, 4},
    {4, GL_HALF_FLOAT, GL_FALSE, 8},
};

constexpr UINT kMaxElements = 64;

} // namespace

VertexDeclaration::VertexDeclaration(Device& device) : mDevice(device) {
    mDevice.AttachObject(false);
}

VertexDeclaration* VertexDeclaration::Create(Device& device, const D3DVERTEXELEMENT9* const elements) {
    if (elements == nullptr) {
        return nullptr;
    }
    // An early return destroys the half-built declaration, so the device hears of its end as well.
    std::unique_ptr<VertexDeclaration> declaration(new VertexDeclaration(device));
    unsigned usedLocations = 0;
    for (UINT i = 0; elements[i].Stream != 0xFF; ++i) {
        const D3DVERTEXELEMENT9& element = elements[i];
        const int location = AttributeLocation(element.Usage, element.UsageIndex);
        // The type is checked against the table's size before it indexes the table, and a negative
        // location is ruled out before the shift.
        if (i == kMaxElements || element.Type >= sizeof(kTypes) / sizeof(kTypes[0]) ||
            kTypes[element.Type].components == 0 || element.Method != D3DDECLMETHOD_DEFAULT ||
            element.Stream >= kStreams || location < 0 || (usedLocations & (1u << location)) != 0) {
            return nullptr;
        }
        usedLocations |= 1u << location;
        declaration->mStreamMask |= 1u << element.Stream;
        const TypeLayout& layout = kTypes[element.Type];
        UINT& reach = declaration->mReach[element.Stream];
        // The furthest end, not a sum: FLOAT3 at 0 and D3DCOLOR at 12 give max(12, 12 + 4) = 16.
        reach = std::max(reach, UINT{element.Offset} + layout.bytes);
        declaration->mAttributes.push_back(
            {location, element.Stream, element.Offset, layout.components, layout.type, layout.normalized});
    }
    return declaration.release();
}

VertexDeclaration::~VertexDeclaration() {
    mDevice.OnDeclarationDestroyed(*this);
    mDevice.DetachObject(false);
}

} // namespace d3d9
