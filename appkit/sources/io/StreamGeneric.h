#pragma once
// The base of every stream: one serialize routine per record reads on a reading stream and writes
// on a writing one. Values of 2, 4 and 8 bytes go through the value operations, which may swap
// their bytes; strings are stored with a 32-bit or a 16-bit length and no terminator. Every
// operation returns an error code (utils/ErrorCode.h).

#include "utils/StringBase.h"

#include <cstdint>
#include <type_traits>
#include <vector>

class StreamGeneric {
public:
    explicit StreamGeneric(int iOptions);
    virtual ~StreamGeneric() = default;
    StreamGeneric(const StreamGeneric&) = delete;
    StreamGeneric& operator=(const StreamGeneric&) = delete;

    virtual int serializeString(StringBase<char16_t>& ioString) = 0;
    virtual int serializeString(StringBase<char>& ioString) = 0;
    virtual int serializeStringWordLengthImpl(StringBase<char16_t>& ioString) = 0;
    virtual int serializeStringWordLengthImpl(StringBase<char>& ioString) = 0;
    virtual bool isReading() const { return false; }
    virtual bool isWriting() const { return false; }
    virtual bool isSizeOnly() const { return false; }
    virtual int seek(std::uint32_t iOffset) = 0;
    virtual std::uint32_t getOffset() const = 0;
    virtual bool isEnd() const = 0;
    // Reads into or writes from the bytes, unchanged.
    virtual int serializePrimitiveBuffer(void* ioData, std::uint32_t iLength) = 0;

    // One value or one array of values of 1, 2, 4 or 8 bytes.
    template <typename T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
    int operator&(T& ioValue) { return serializeValues(&ioValue, 1); }
    template <typename T, std::size_t N>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
    int operator&(T (&ioValues)[N]) { return serializeValues(ioValues, static_cast<std::uint32_t>(N)); }
    template <typename T> int serializeValues(T* const ioValues, const std::uint32_t iCount) {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        if constexpr (sizeof(T) == 1) {
            return serializePrimitiveBuffer(ioValues, iCount);
        } else {
            return serializeWideValues(ioValues, sizeof(T), iCount);
        }
    }

    // Every stream starts in the machine's order (little endian); true stores each value reversed.
    void setByteOrder(bool iSwap) { mSwapBytes = iSwap; }

    int getOptions() const { return mOptions; }
    void* getContext() const { return mContext; }
    void setContext(void* const iContext) { mContext = iContext; }

    // Shared objects serialized once, by index; index 0 is the null object.
    void setSerializeObjectsOnce(bool iOn);
    bool isSerializeObjectsOnce() const { return mSerializeObjectsOnce; }
    // The object's index, or -1.
    int isAlreadySerialized(const void* iObject) const;
    // Appends a new object (at most 65535 entries, the null one included) and returns its index.
    int addSerialized(void* iObject);
    // Null for an index beyond the table.
    void* getSerialized(int iIndex) const;
    // Grows the table with null entries up to the index.
    void setSerialized(int iIndex, void* iObject);

protected:
    // A wide string's code units, through the 16-bit value operation.
    int serializeUnits(char16_t* ioUnits, std::uint32_t iCount) { return serializeValues(ioUnits, iCount); }

private:
    // Values of 2, 4 or 8 bytes; a swapping writer writes a reversed copy of each, a swapping
    // reader reverses each in place after reading.
    int serializeWideValues(void* ioValues, std::size_t iValueSize, std::uint32_t iCount);

    const int mOptions;
    bool mSerializeObjectsOnce = false;
    void* mContext = nullptr;
    std::vector<void*> mAlreadySerialized;
    bool mSwapBytes = false;
};
