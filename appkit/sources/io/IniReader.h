#pragma once
// Binds the lines "key = value" of a small text file to program variables through reader types.
// Lines starting with "//" are comments; the key and the value each lose one blank next to the
// first '='. Bad lines are reported one by one and the rest of the file is still read. The
// application, when there is one, completes the file's name.

#include "ReaderType.h"

class StreamGenericR;

#include <memory>
#include <vector>

class IniReader {
public:
    explicit IniReader(const char* iFileName) : mFileName(iFileName) {}

    // Owned from then on.
    void add(ReaderType* iReaderType);
    template <typename T> void add(const char* const iKey, T* const iVariable) {
        add(new ReaderTypeSimple<T>(iKey, iVariable));
    }

    // Fills the variables from the file; only a file that cannot be opened fails.
    int read();
    // One "key = value" line per reader type, in registration order, into a temporary file that
    // then replaces the file, so a failed write keeps the old one.
    int write();
    // Writes the file when a key was not filled by a read.
    int writeIfIncomplete();

private:
    // Through the application's read streams when there is one (the registered big files first).
    int open(std::unique_ptr<StreamGenericR>& oStream) const;
    void readLine(const StringBase<char>& iLine, int iLineNumber);
    void report(int iLineNumber, const char* iMessage, const StringBase<char>& iLine) const;
    int writeTo(const StringBase<char>& iPath) const;

    std::vector<std::unique_ptr<ReaderType>> mReaderTypes;
    const StringBase<char> mFileName;
};
