#pragma once
// The arguments a printf-style format reads, so that a replacement text can be checked against
// the format it stands in for before it is ever used as one.

#include "StringBase.h"

// One entry per argument read, in order: a conversion gives its length modifiers and letter
// ("s", "ld"), a '*' width or precision gives "*", and a '%' that ends the text gives "%".
// "%%" reads nothing.
StringBase<char> FormatConversions(const char* iFormat);
