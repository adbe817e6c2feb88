#pragma once
// Carries out one request on the shares and frames its reply: "0x%04x" (the whole reply's
// length), then " done" and the payload, or " fail" and the reason. Every reply stays below the
// capacity, so a client can end it with a zero in a buffer of that size: a read answers as many
// bytes as fit, and fewer than asked only at the end of the file.

#include "Request.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace nafsd {

class ShareTable;

class Responder {
public:
    Responder(const ShareTable& shares, std::uint32_t capacity);

    // reason gets why a request failed, for the log.
    std::string Answer(const Request& request, std::string& reason) const;
    std::string Done(std::string_view payload) const;
    std::string Fail(std::string_view reason) const;
    std::uint32_t Capacity() const { return mCapacity; }

private:
    std::string Read(const Request& request, const std::filesystem::path& file, std::string& reason) const;
    std::string Write(const Request& request, const std::filesystem::path& file, std::string& reason) const;
    std::string Remove(const Request& request, const std::filesystem::path& file, std::string& reason) const;

    const ShareTable& mShares;
    std::uint32_t mCapacity;
};

} // namespace nafsd
