#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"

#include "core/TsCore_Mem.h"
#include "kernel/TsHrdwStream.h"

#include <cstring>

namespace {

constexpr int MAX_VERTEX_ELEMENT = 32;
constexpr int MAX_VERTEX_DECLARATION = 256;
constexpr int kMaxStreams = 8;
constexpr int kClasses = 6;

struct DeclarationEntry {
    IDirect3DVertexDeclaration9* declaration;
    // Elements, the end marker included.
    std::uint8_t count;
    D3DVERTEXELEMENT9 elements[MAX_VERTEX_ELEMENT];
};

// Entries in creation order, and their indices sorted by the entry order.
struct Bucket {
    std::uint16_t NbDecl;
    DeclarationEntry* entries[MAX_VERTEX_DECLARATION];
    std::uint16_t sorted[MAX_VERTEX_DECLARATION];
};

Bucket gBuckets[kMaxStreams][kClasses];
D3DVERTEXELEMENT9 gBuilder[MAX_VERTEX_ELEMENT];
int CurElement = 0;
Hrdw::DeclId gLastBound = 0;

int CompareElement(const D3DVERTEXELEMENT9& a, const D3DVERTEXELEMENT9& b) {
    const unsigned left[] = {a.Stream, a.Offset, a.Type, a.Method, a.Usage, a.UsageIndex};
    const unsigned right[] = {b.Stream, b.Offset, b.Type, b.Method, b.Usage, b.UsageIndex};
    for (int i = 0; i < 6; ++i) {
        if (left[i] != right[i]) {
            return left[i] < right[i] ? -1 : 1;
        }
    }
    return 0;
}

// The shorter list first; between lists of one length, the first element that differs decides.
int _CompareDeclarationEntry(const D3DVERTEXELEMENT9* const elements, const int count, const DeclarationEntry& entry) {
    if (count != entry.count) {
        return count < entry.count ? -1 : 1;
    }
    for (int i = 0; i < count; ++i) {
        const int order = CompareElement(elements[i], entry.elements[i]);
        if (order != 0) {
            return order;
        }
    }
    return 0;
}

int CountStreams(const D3DVERTEXELEMENT9* const elements, const int n) {
    int streams = 0;
    for (int i = 0; i < n; ++i) {
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j) {
            seen = elements[j].Stream == elements[i].Stream;
        }
        streams += seen ? 0 : 1;
    }
    return streams;
}

Hrdw::DeclId MakeHandle(const int nbStream, const int nbElem, const int index) {
    return static_cast<Hrdw::DeclId>(((nbStream - 1) << 13) | (nbElem << 9) | 0x100 | index);
}

// `elements` holds inNbElem elements and the end marker.
Hrdw::DeclId _InsertDeclarationEntry(const D3DVERTEXELEMENT9* const elements, const int inNbElem) {
    const int nbStream = CountStreams(elements, inNbElem);
    TS_ASSERT(nbStream <= 8);
    TS_ASSERT(inNbElem >= nbStream);
    TS_ASSERT(inNbElem > 0);
    if (nbStream > 8 || inNbElem <= 0) {
        return 0;
    }
    const int nbElem = inNbElem - nbStream < 5 ? inNbElem - nbStream : 5;
    Bucket& bucket = gBuckets[nbStream - 1][nbElem];
    const std::uint16_t* const ptrNbDecl = &bucket.NbDecl;
    const int count = inNbElem + 1;

    int low = 0;
    int high = bucket.NbDecl;
    while (low < high) {
        const int middle = (low + high) / 2;
        const int order = _CompareDeclarationEntry(elements, count, *bucket.entries[bucket.sorted[middle]]);
        if (order == 0) {
            return MakeHandle(nbStream, nbElem, bucket.sorted[middle]);
        }
        if (order < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }

    if (!TS_CHECK(*ptrNbDecl < MAX_VERTEX_DECLARATION - 1)) {
        return 0;
    }
    IDirect3DVertexDeclaration9* declaration = nullptr;
    const HRESULT hr = Hrdw::gDevice.device->CreateVertexDeclaration(elements, &declaration);
    TS_HRDW_CHECK(hr);
    // A layout the device refused is not kept: a later request tries again.
    if (hr != D3D_OK) {
        return 0;
    }
    auto* const entry =
        static_cast<DeclarationEntry*>(ts::mem::Alloc(sizeof(DeclarationEntry), ts::mem::ALLOC_FLAGS_2));
    if (entry == nullptr) {
        declaration->Release();
        return 0;
    }
    entry->declaration = declaration;
    entry->count = static_cast<std::uint8_t>(count);
    std::memcpy(entry->elements, elements, sizeof(D3DVERTEXELEMENT9) * static_cast<std::size_t>(count));
    const int k = bucket.NbDecl;
    bucket.entries[k] = entry;
    bucket.NbDecl = static_cast<std::uint16_t>(k + 1);
    std::memmove(&bucket.sorted[low + 1], &bucket.sorted[low],
                 sizeof(std::uint16_t) * static_cast<std::size_t>(k - low));
    bucket.sorted[low] = static_cast<std::uint16_t>(k);
    return MakeHandle(nbStream, nbElem, k);
}

const DeclarationEntry* _GetDeclarationEntry(const Hrdw::DeclId handle) {
    const int nbElem = (handle >> 9) & 0x7;
    const int nbStream = (handle >> 13) & 0x7;
    const int index = handle & 0xFF;
    if (!TS_CHECK(nbElem < 6)) {
        return nullptr;
    }
    const Bucket& bucket = gBuckets[nbStream][nbElem];
    TS_ASSERT(index < bucket.NbDecl);
    return index < bucket.NbDecl ? bucket.entries[index] : nullptr;
}

} // namespace

namespace Hrdw {

void BeginVertexDeclaration() {
    CurElement = 0;
}

void AddToVertexDeclaration(const std::uint8_t stream, const std::uint8_t offset, const int type, const int usage,
                            const std::uint8_t usageIndex) {
    if (!TS_CHECK(CurElement < MAX_VERTEX_ELEMENT - 1)) {
        return;
    }
    gBuilder[CurElement++] = {
        stream, offset, static_cast<BYTE>(type), D3DDECLMETHOD_DEFAULT, static_cast<BYTE>(usage), usageIndex};
}

DeclId EndVertexDeclaration() {
    gBuilder[CurElement] = D3DDECL_END();
    const DeclId handle = _InsertDeclarationEntry(gBuilder, CurElement);
    CurElement = 0;
    return handle;
}

bool SetVertexDeclaration(const DeclId decl) {
    if (decl == gLastBound) {
        return true;
    }
    const DeclarationEntry* const entry = _GetDeclarationEntry(decl);
    if (entry == nullptr) {
        return false;
    }
    const HRESULT hr = gDevice.device->SetVertexDeclaration(entry->declaration);
    TS_HRDW_CHECK(hr);
    // Only a declaration the device took may skip the next call.
    if (hr != D3D_OK) {
        return false;
    }
    gLastBound = decl;
    return true;
}

} // namespace Hrdw

void Hrdw_InitDeclaration() {
    std::memset(gBuckets, 0, sizeof(gBuckets));
    CurElement = 0;
    gLastBound = 0;
}

void Hrdw_ShutDeclaration() {
    for (auto& row : gBuckets) {
        for (Bucket& bucket : row) {
            TS_ASSERT(bucket.NbDecl <= MAX_VERTEX_DECLARATION);
            for (int i = 0; i < bucket.NbDecl && i < MAX_VERTEX_DECLARATION; ++i) {
                bucket.entries[i]->declaration->Release();
                ts::mem::Free(bucket.entries[i]);
            }
        }
    }
    Hrdw_InitDeclaration();
}

void Hrdw_ForgetVertexDeclaration() {
    gLastBound = 0;
}
