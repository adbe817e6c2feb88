#pragma once
// Every text file of the game is read through this: the path is spelled with '\' as the data
// names it, lines may end in LF or CRLF, and a file that ends with a line end has no empty line
// after it. Numbers in the lines are read with QD_TextNumber.h, in the C locale.

#include <cstdio>
#include <string>

class QD_TextFile {
public:
    explicit QD_TextFile(const char* path);
    ~QD_TextFile();
    QD_TextFile(const QD_TextFile&) = delete;
    QD_TextFile& operator=(const QD_TextFile&) = delete;

    bool is_open() const { return mFile != nullptr; }
    // The next line without its end; false, with the line empty, when no line is left.
    bool read_line(std::string& line);

private:
    std::FILE* mFile = nullptr;
};
