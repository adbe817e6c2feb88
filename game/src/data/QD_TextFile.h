#pragma once
// Every text file of the game is read through this: the path is spelled with '\' as the data
// names it, and its lines are read as every text file's are (KR_TextLine.h). Numbers in the lines
// are read with QD_TextNumber.h, in the C locale.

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
