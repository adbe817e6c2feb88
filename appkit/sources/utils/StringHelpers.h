#pragma once
// Free helpers over zero-terminated texts: bounded copies and conversions between narrow
// (Latin-1) and wide (UTF-16) text, hexadecimal digits, file-path pieces and look-ups.

#include "StringBase.h"

#include <vector>

// Each copies or converts at most iDestCharCount - 1 characters and always terminates the
// destination at iDestCharCount - 1; returns 0. A wide unit outside Latin-1 narrows to '?'.
int CopyString(char* oStrDestination, const char* iStrSource, int iDestCharCount);
int CopyString(char16_t* oStrDestination, const char16_t* iStrSource, int iDestCharCount);
int ConvertString(char16_t* oStrDestination, const char* iStrSource, int iDestCharCount);
int ConvertString(char* oStrDestination, const char16_t* iStrSource, int iDestCharCount);

// '0'-'9' and 'A'-'F' give 0 to 15; anything else, lower-case letters included, gives 0.
int HexDigitToInt(char iDigit);
// 0 to 15 give '0'-'9' and 'A'-'F'.
char IntToHexDigit(int iValue);

// The last '.' and what follows it, or the terminator when there is no '.'.
const char* GetFileExtension(const char* iPath);
// The path up to and including its last '\\'; empty when it has none.
void GetFileDirectory(const char* iPath, StringBase<char>& oDirectory);

// Index of the first element equal to iString, or -1.
int findStringInVector(const std::vector<StringBase<char>>& iVector, const StringBase<char>& iString);

// The decimal value at the start of iText (0 when there is none), limited to the int range.
int StringToInt(const char* iText);
