#pragma once
// Splitting the lines of the game's text files into their parts, as the formats define them.

#include <cstddef>
#include <initializer_list>
#include <string_view>

// "KEY=value": the key is everything before the first '=' (blanks included), the value the rest.
// False when the line has no '='.
bool split_at_equals(std::string_view line, std::string_view& key, std::string_view& value);

// "key: value": the key is everything before the first ':', the value follows the colon and any
// blanks. A line without ':' is all key with an empty value. False when the key is empty.
bool split_at_colon(std::string_view line, std::string_view& key, std::string_view& value);

// "a, b, c": count fields split at the first count - 1 commas; the blanks after a comma do not
// belong to the next field and the last field takes the rest of the text. False when a comma is
// missing or a field is empty.
bool split_fields(std::string_view text, std::string_view* fields, std::size_t count);

// The position of the value among the words, compared whole and case-sensitively; the fallback
// when no word is equal.
int word_index(std::string_view value, std::initializer_list<std::string_view> words, int fallback);
