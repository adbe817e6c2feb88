#pragma once
// The one line reader of the game's text files: a line ends at LF, a CRLF end loses its CR, and a
// file that ends with a line end has no empty line after it.

#include <cstddef>
#include <cstdio>
#include <string>

namespace Korrin {

// Reads the next line without its end; false, with the line empty, when no line is left. Characters
// past limit are read and dropped, and tooLong says so.
bool KR_read_text_line(std::FILE* file, std::string& line, std::size_t limit, bool& tooLong);

} // namespace Korrin
