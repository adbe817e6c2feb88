/*
 * Owns one C file handle from construction to destruction and reads lines from it; a failed open
 * leaves the handle null, which reads as no lines.
 */
#include "QD_TextFile.h"

#include "KR_TextLine.h"
#include "win32/Stdio.h"

QD_TextFile::QD_TextFile(const char* const path) : mFile(win32::fopen(path, "rb")) {}

QD_TextFile::~QD_TextFile() {
    if (mFile != nullptr) {
        std::fclose(mFile);
    }
}

bool QD_TextFile::read_line(std::string& line) {
    if (mFile == nullptr) {
        line.clear();
        return false;
    }
    bool tooLong = false;
    return Korrin::KR_read_text_line(mFile, line, line.max_size(), tooLong);
}
