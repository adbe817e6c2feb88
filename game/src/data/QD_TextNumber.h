#pragma once
// Numbers in the game's text files, read as the C library's atoi and atof read them in the C
// locale: leading blanks, an optional sign, then the longest number that follows; 0 when none
// follows. An integer beyond int is clamped, where atoi would be undefined. The answer tells
// whether the text held that number and nothing else (trailing blanks aside), so that a reader
// can report a malformed value and still use what atoi or atof would have given.

#include <string_view>

bool parse_text_int(std::string_view text, int& value);
bool parse_text_float(std::string_view text, float& value);
