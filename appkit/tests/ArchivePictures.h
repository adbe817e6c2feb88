#pragma once
// Pictures for archives built by the packer's writers in tests.

#include "rscpack/Archive.h"

#include <cstdint>
#include <string>

// A grey picture of that size, its first pixel clear, under its archive name, padded as the
// packer pads sized names.
rscpack::Resource Picture(const std::string& iName, std::uint32_t iWidth, std::uint32_t iHeight,
                          bool iMaskOnly = false);
