/*
 * Holds what reading and writing streams share: byte swapping for wide values and the table of
 * objects serialized once. Values go to the derived class through serializePrimitiveBuffer(),
 * reversed first when writing and afterwards when reading. The table maps an index to an object
 * pointer it does not own: a writer can look objects up and add them, and a reader can place them
 * at a given index.
 */
#include "StreamGeneric.h"

#include "utils/Assert.h"
#include "utils/ErrorCode.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kMaxSerializedObjects = 65535;

void ReverseEach(std::uint8_t* const ioBytes, const std::size_t iValueSize, const std::uint32_t iCount) {
    for (std::uint32_t i = 0; i < iCount; ++i) {
        // For values of 2 bytes, 34 12 56 78 becomes 12 34 78 56: bytes move only within their own
        // value.
        std::reverse(ioBytes + i * iValueSize, ioBytes + (i + 1) * iValueSize);
    }
}

} // namespace

StreamGeneric::StreamGeneric(const int iOptions) : mOptions(iOptions) {}

int StreamGeneric::serializeWideValues(void* const ioValues, const std::size_t iValueSize, const std::uint32_t iCount) {
    auto* const bytes = static_cast<std::uint8_t*>(ioValues);
    if (!mSwapBytes) {
        return serializePrimitiveBuffer(bytes, static_cast<std::uint32_t>(iValueSize * iCount));
    }
    if (isReading()) {
        const int err = serializePrimitiveBuffer(bytes, static_cast<std::uint32_t>(iValueSize * iCount));
        // After a failed read the bytes are left as they are, unreversed.
        if (err == ERROR_OK) {
            ReverseEach(bytes, iValueSize, iCount);
        }
        return err;
    }
    for (std::uint32_t i = 0; i < iCount; ++i) {
        // Writing must not alter the caller's values, so each is reversed in a copy. Eight bytes
        // are enough because serializeValues() admits no larger type.
        std::uint8_t copy[8];
        std::memcpy(copy, bytes + i * iValueSize, iValueSize);
        ReverseEach(copy, iValueSize, 1);
        const int err = serializePrimitiveBuffer(copy, static_cast<std::uint32_t>(iValueSize));
        if (err != ERROR_OK) {
            return err;
        }
    }
    return ERROR_OK;
}

void StreamGeneric::setSerializeObjectsOnce(const bool iOn) {
    mSerializeObjectsOnce = iOn;
    // Entry 0 stands for null, so looking up a null pointer gives 0 and the first real object gets
    // 1. Switching the mode off keeps the table, and switching it on again adds no second null.
    if (iOn && mAlreadySerialized.empty()) {
        mAlreadySerialized.push_back(nullptr);
    }
}

int StreamGeneric::isAlreadySerialized(const void* const iObject) const {
    // A linear search, so its cost grows with each object added.
    const auto found = std::find(mAlreadySerialized.begin(), mAlreadySerialized.end(), iObject);
    return found == mAlreadySerialized.end() ? -1 : static_cast<int>(found - mAlreadySerialized.begin());
}

int StreamGeneric::addSerialized(void* const iObject) {
    KIT_ASSERT(isAlreadySerialized(iObject) == -1);
    KIT_ASSERT(mAlreadySerialized.size() < kMaxSerializedObjects &&
               "Impossible de sérialiser plus de 65535 objets en mode SerializeObjectsOnce=true");
    mAlreadySerialized.push_back(iObject);
    return static_cast<int>(mAlreadySerialized.size() - 1);
}

void* StreamGeneric::getSerialized(const int iIndex) const {
    // Null can also mean index 0 or an entry not set yet.
    if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= mAlreadySerialized.size()) {
        return nullptr;
    }
    return mAlreadySerialized[static_cast<std::size_t>(iIndex)];
}

void StreamGeneric::setSerialized(const int iIndex, void* const iObject) {
    KIT_ASSERT(iIndex >= 0);
    // With 3 entries, setting index 5 grows the table to 6 and leaves 3 and 4 null.
    if (static_cast<std::size_t>(iIndex) >= mAlreadySerialized.size()) {
        mAlreadySerialized.resize(static_cast<std::size_t>(iIndex) + 1, nullptr);
    }
    mAlreadySerialized[static_cast<std::size_t>(iIndex)] = iObject;
}
