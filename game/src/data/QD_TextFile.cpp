#include "QD_TextFile.h"

#include "win32/Stdio.h"

QD_TextFile::QD_TextFile(const char* const path) : mFile(win32::fopen(path, "rb")) {}

QD_TextFile::~QD_TextFile() {
    if (mFile != nullptr) {
        std::fclose(mFile);
    }
}

bool QD_TextFile::read_line(std::string& line) {
    line.clear();
    if (mFile == nullptr) {
        return false;
    }
    int c = std::getc(mFile);
    if (c == EOF) {
        return false;
    }
    for (; c != EOF && c != '\n'; c = std::getc(mFile)) {
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}
