#include "TskCore_NativeProfiler.h"

#include "core/TsCore_Assert.h"
#include "core/TsLibC_Printf.h"
#include "kernel/TskCore_SysMem.h"

#include <cinttypes>
#include <new>

namespace ts::mem {

namespace {

constexpr std::size_t kChunkBSize = 65536;
constexpr std::size_t kChunkAlignment = 16;
constexpr std::size_t kCellBSize = 64;

void* NextLink(void* const cell) {
    return *static_cast<void**>(cell);
}
void SetNextLink(void* const cell, void* const next) {
    *static_cast<void**>(cell) = next;
}

} // namespace

int NativeProfiler::BlockTree::_compare(const Node* const a, const Node* const b) const {
    const std::uintptr_t left = static_cast<const BlockNode*>(a)->address;
    const std::uintptr_t right = static_cast<const BlockNode*>(b)->address;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Every free and reallocation looks its block up, so the descent compares addresses directly
// rather than through the virtual key order.
NativeProfiler::BlockNode* NativeProfiler::BlockTree::Find(const void* const address) const {
    const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(address);
    for (Node* node = root; node != &sentinel;) {
        const std::uintptr_t nodeKey = static_cast<BlockNode*>(node)->address;
        if (key == nodeKey) {
            return static_cast<BlockNode*>(node);
        }
        node = key < nodeKey ? node->left : node->right;
    }
    return nullptr;
}

NativeProfiler::NativeProfiler(const bool enabled) : enabled(enabled) {}

NativeProfiler::~NativeProfiler() {
    Clear();
}

void NativeProfiler::Disable() {
    enabled = false;
    Clear();
}

NativeProfiler::BlockNode* NativeProfiler::NewNode() {
    static_assert(sizeof(BlockNode) <= kCellBSize && sizeof(void*) <= kCellBSize);
    if (freeCells == nullptr) {
        auto* const chunk = static_cast<unsigned char*>(ts::kernel::SysAlloc(kChunkBSize, kChunkAlignment, 0));
        if (chunk == nullptr) {
            return nullptr;
        }
        SetNextLink(chunk, chunks);
        chunks = chunk;
        for (std::size_t offset = kChunkBSize - kCellBSize; offset >= kCellBSize; offset -= kCellBSize) {
            SetNextLink(chunk + offset, freeCells);
            freeCells = chunk + offset;
        }
    }
    void* const cell = freeCells;
    freeCells = NextLink(cell);
    return new (cell) BlockNode;
}

void NativeProfiler::FreeNode(BlockNode* const node) {
    SetNextLink(node, freeCells);
    freeCells = node;
}

bool NativeProfiler::RegisterAlloc(const void* const address, const std::size_t bsize) {
    if (!enabled) {
        return false;
    }
    BlockNode* const node = NewNode();
    if (node != nullptr) {
        node->address = reinterpret_cast<std::uintptr_t>(address);
        node->bsize = bsize;
    }
    if (node == nullptr || tree._insertUnique(node) == nullptr) {
        if (node != nullptr) {
            FreeNode(node);
        }
        ts::libc::Printf("<Tarsel> Native DMM allocator: Invalid alloc !\n");
        return false;
    }
    ++allocCpt;
    ++allocNb;
    allocNbPeak = allocNb > allocNbPeak ? allocNb : allocNbPeak;
    allocTotBSize += bsize;
    allocTotBSizePeak = allocTotBSize > allocTotBSizePeak ? allocTotBSize : allocTotBSizePeak;
    return true;
}

bool NativeProfiler::UnregisterAlloc(const void* const address) {
    if (!enabled) {
        return false;
    }
    BlockNode* const node = tree.Find(address);
    if (node == nullptr) {
        ts::libc::Printf("<Tarsel> Native DMM Allocator: Invalid free !\n");
        return false;
    }
    const std::size_t absize = node->bsize;
    TS_ASSERT(allocNb >= 1);
    if (allocNb >= 1) {
        --allocNb;
    }
    TS_ASSERT(allocTotBSize >= absize);
    if (allocTotBSize >= absize) {
        allocTotBSize -= absize;
    }
    tree._erase(node);
    FreeNode(node);
    return true;
}

std::size_t NativeProfiler::GetAllocBSize(const void* const address) const {
    if (!enabled) {
        return 0;
    }
    const BlockNode* const node = tree.Find(address);
    if (node == nullptr) {
        ts::libc::Printf("<Tarsel> Native DMM Allocator: Invalid alloc bsize !\n");
        return 0;
    }
    return node->bsize;
}

void NativeProfiler::DebugOutput() const {
    ts::libc::Printf("<Tarsel> Native DMM Allocator output: #=%u\n", tree._getSize());
    const base_tree::Node* n = tree._head();
    for (std::uint32_t i = 0; i < tree._getSize(); ++i) {
        TS_ASSERT(n);
        if (n == nullptr) {
            return;
        }
        const auto* const block = static_cast<const BlockNode*>(n);
        ts::libc::Printf("(%08x) @=%016" PRIxPTR " S=%08zx\n", i, block->address, block->bsize);
        n = n->next;
    }
}

void NativeProfiler::Clear() {
    tree._clear();
    tree._check();
    while (chunks != nullptr) {
        void* const next = NextLink(chunks);
        ts::kernel::SysFree(chunks, 0);
        chunks = next;
    }
    freeCells = nullptr;
    allocCpt = 0;
    allocNb = 0;
    allocNbPeak = 0;
    allocTotBSize = 0;
    allocTotBSizePeak = 0;
}

} // namespace ts::mem
