#pragma once
// Typed layers over the engine's untyped array. Elements must be trivially copyable: the array
// moves them as raw bytes and never runs their constructors or destructors.

#include "TsCore_Assert.h"
#include "TsCore_Mem.h"
#include "TsCore_STL.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace ts {

template <typename T> class sysvector : public base_vector {
    static_assert(std::is_trivially_copyable_v<T>, "engine arrays move their elements as raw bytes");
    static_assert(sizeof(T) <= 65535, "engine arrays keep their element size in 16 bits");

public:
    using iterator = T*;
    using const_iterator = const T*;

    explicit sysvector(const std::uint32_t flags) { _init(sizeof(T), flags); }
    sysvector(const sysvector&) = delete;
    ~sysvector() { _free(); }

    // Takes the other's contents and keeps this array's own allocation flags.
    sysvector& operator=(const sysvector& other) {
        if (&other != this) {
            _free();
            _init(vallocFlags, &other);
        }
        return *this;
    }

    void free() { _free(); }
    std::uint32_t size() const { return _size(); }

    iterator begin() { return reinterpret_cast<T*>(vfirst); }
    iterator end() { return reinterpret_cast<T*>(vlast); }
    const_iterator begin() const { return reinterpret_cast<const T*>(vfirst); }
    const_iterator end() const { return reinterpret_cast<const T*>(vlast); }

    // An index outside [0, size) asserts and gets a zeroed scratch element instead, so a caller
    // that goes on never reads or writes outside the array.
    T& at(const std::uint32_t i) { return *_at(i); }
    const T& at(const std::uint32_t i) const { return *_at(i); }
    T& operator[](const std::uint32_t i) { return *_at(i); }
    const T& operator[](const std::uint32_t i) const { return *_at(i); }

    void push_back(const T& value) { _push_back(&value); }
    iterator insert(const iterator pos, const T& value) {
        return reinterpret_cast<T*>(_insert(reinterpret_cast<std::uint8_t*>(pos), &value));
    }
    iterator erase(const iterator pos) { return reinterpret_cast<T*>(_erase(reinterpret_cast<std::uint8_t*>(pos))); }
    void clear() { _resize(0, nullptr); }
    void resize(const std::uint32_t n, const T& fill) { _resize(n, &fill); }
    void assign(const_iterator first, const_iterator last) {
        _resize(0, nullptr);
        _insert(vfirst, first, last);
    }

private:
    T* _at(const std::uint32_t i) const {
        TS_ASSERT(vfirst);
        TS_ASSERT(i < _size());
        if (vfirst == nullptr || i >= _size()) {
            return Scratch();
        }
        return reinterpret_cast<T*>(vfirst) + i;
    }

    static T* Scratch() {
        alignas(T) static unsigned char scratch[sizeof(T)];
        std::memset(scratch, 0, sizeof(scratch));
        return std::launder(reinterpret_cast<T*>(scratch));
    }
};

// The array type of the engine's public interfaces; made by default with the flags of the scene
// layer and the game.
template <typename T> struct vector : sysvector<T> {
    vector() : sysvector<T>(mem::ALLOC_FLAGS_VECTOR) {}
    explicit vector(const std::uint32_t flags) : sysvector<T>(flags) {}
    using sysvector<T>::operator=;
};

} // namespace ts
