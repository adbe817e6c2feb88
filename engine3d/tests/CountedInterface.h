#pragma once
// An interface that counts its references and the releases it is given.

#include "kernel/TsInterface.h"

#include <cstdint>

class CountedInterface final : public TsInterface {
public:
    TsInterface* GetInstance() override { return this; }
    std::uint32_t AddRef() override { return ++count; }
    std::uint32_t GetRefCount() const override { return count; }
    std::uint32_t Release() override {
        ++releases;
        return --count;
    }
    std::uint32_t count = 1;
    int releases = 0;
};
