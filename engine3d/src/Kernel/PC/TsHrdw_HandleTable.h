#pragma once
// A table of records by 16-bit handle, with the free handles as a stack whose top is taken
// first. Handle 0 is never handed out. When the stack is empty the table grows by half.

#include "core/TsCore_Assert.h"
#include "core/TsCore_STL_I.h"

#include <cstdint>

namespace Hrdw {

template <typename Record> struct HandleTable {
    ts::sysvector<Record> records{ts::mem::ALLOC_FLAGS_2};
    ts::sysvector<std::uint16_t> freeIds{ts::mem::ALLOC_FLAGS_2};
    std::uint32_t top = 0;
};

constexpr std::uint32_t kInitialHandleRecords = 64;
constexpr std::uint32_t kMaxHandleRecords = 0x10000;

// Handles first..last-1 go on the stack in descending order, so that `first` is on top.
template <typename Record>
void PushNewIds(HandleTable<Record>& table, const std::uint32_t first, const std::uint32_t last) {
    for (std::uint32_t id = last; id-- > first;) {
        table.freeIds[table.top++] = static_cast<std::uint16_t>(id);
    }
}

// Handles below `firstId` are reserved and never handed out.
template <typename Record>
void InitTable(HandleTable<Record>& table, const std::uint32_t records = kInitialHandleRecords,
               const std::uint32_t firstId = 1) {
    table.records.resize(records, Record{});
    table.freeIds.resize(records - 1, 0);
    table.top = 0;
    PushNewIds(table, firstId, records);
}

template <typename Record> void FreeTable(HandleTable<Record>& table) {
    table.records.free();
    table.freeIds.free();
    table.top = 0;
}

// 0 when the table can grow no further.
template <typename Record> std::uint16_t TakeId(HandleTable<Record>& table) {
    if (table.top == 0) {
        const std::uint32_t size = table.records.size();
        const std::uint32_t grown = size + size / 2;
        TS_ASSERT(grown <= kMaxHandleRecords);
        if (grown > kMaxHandleRecords) {
            return 0;
        }
        table.records.resize(grown, Record{});
        table.freeIds.resize(grown - 1, 0);
        PushNewIds(table, size, grown);
    }
    return table.freeIds[--table.top];
}

template <typename Record> void GiveBackId(HandleTable<Record>& table, const std::uint16_t id) {
    table.freeIds[table.top++] = id;
}

} // namespace Hrdw
