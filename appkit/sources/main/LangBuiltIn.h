#pragma once
// The kit's own language texts, in French, with their keys.

#include "utils/StringBase.h"

#include <vector>

constexpr int kLangBuiltInCount = 160;

// Sizes both tables to the built-in count and fills them.
void FillBuiltInTexts(std::vector<StringBase<char>>& oKeys, std::vector<StringBase<char>>& oTexts);
