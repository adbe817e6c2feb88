#pragma once
// The glyphs of a bitmap font as its data file holds them: one height, a line spacing, a character
// spacing and, per character, a width and width x height coverage bytes (rows from the top,
// 0 transparent, 255 opaque). All integers of the file are 32-bit little endian.

#include <cstdint>
#include <map>
#include <vector>

class PoliceBitmapData {
public:
    struct CharInfo {
        int mWidth = 0;
        std::vector<std::uint8_t> mCoverage;
    };
    // Keyed by signed byte, so that a walk meets the codes 128 to 255 before 0 to 127, the order
    // in which the files are written.
    using CharMap = std::map<signed char, CharInfo>;

    // Widths and heights a file may hold, and the number of distinct codes.
    static constexpr int kMaxSize = 256;
    static constexpr int kMaxChars = 256;

    PoliceBitmapData() = default;
    PoliceBitmapData(int iHeight, int iLineSpacing, int iCharSpacing);

    // Reads the file through the application's read streams (archives first, then the disk). A
    // header or record out of range (a spacing beyond kMaxSize either way, a size outside 1 to
    // kMaxSize), a repeated code or a truncated file gives 13; the entries read before the fault stay.
    int load(const char* iFileName);
    int save(const char* iFileName) const;

    // The width and the coverage; 0 and null when the code has no entry.
    int getCharInfo(unsigned char iCode, const std::uint8_t*& oCoverage) const;
    // Replaces the entry; the coverage holds width x height bytes.
    void setCharInfo(unsigned char iCode, int iWidth, std::vector<std::uint8_t> iCoverage);

    int getHeight() const { return mHeight; }
    int getLineSpacing() const { return mLineSpacing; }
    int getCharSpacing() const { return mCharSpacing; }
    const CharMap& getChars() const { return mChars; }

private:
    int mHeight = 0;
    int mLineSpacing = 0;
    int mCharSpacing = 0;
    CharMap mChars;
};
