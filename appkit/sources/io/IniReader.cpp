/*
 * Loads and saves program variables as text lines, each registered reader type tying one key to
 * its variable. read() passes the lines that are neither empty nor comments to readLine(), which
 * splits them and lets the first reader type with that key parse the value. The filled marks set
 * on the way decide whether writeIfIncomplete() saves, so it belongs after read(). Saving walks
 * the same list and rebuilds the file from it alone, so comment lines and unknown keys do not
 * survive.
 */
#include "IniReader.h"

#include "LocalFiles.h"
#include "StreamFileR.h"
#include "StreamFileW.h"

#include "main/ApplicationGeneric.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"
#include "utils/MsgBox.h"

namespace {

constexpr const char* kTemporarySuffix = ".tmp";

} // namespace

void IniReader::add(ReaderType* const iReaderType) {
    mReaderTypes.emplace_back(iReaderType);
}

// Both branches hand over the stream even when opening failed, so the caller must test the code
// before using it.
int IniReader::open(std::unique_ptr<StreamGenericR>& oStream) const {
    if (gApplicationGeneric != nullptr) {
        StreamGenericR* stream = nullptr;
        const int err = gApplicationGeneric->createStreamRead(mFileName.c_str(), stream, 0, true);
        oStream.reset(stream);
        return err;
    }
    auto file = std::make_unique<StreamFileR>(mFileName.c_str(), 0, true);
    const int err = file->openAsRead();
    oStream = std::move(file);
    return err;
}

int IniReader::read() {
    std::unique_ptr<StreamGenericR> file;
    const int err = open(file);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "IniReader::read");
        return err;
    }
    StringBase<char> line;
    // Whatever code ends the loop, end of file or a read error, read() still succeeds. Skipped
    // lines are counted too, which keeps reported numbers equal to those in a text editor.
    for (int number = 1; file->readLine(line) == ERROR_OK; ++number) {
        if (!line.empty() && line.compare(0, 2, "//") != 0) {
            readLine(line, number);
        }
    }
    return ERROR_OK;
}

void IniReader::readLine(const StringBase<char>& iLine, const int iLineNumber) {
    const std::size_t equal = iLine.find('=');
    if (equal == StringBase<char>::npos) {
        report(iLineNumber, "Impossible de trouver le \"=\"", iLine);
        return;
    }
    // For "volume = 5" the sign is at 7, so the key ends at 6 and the value starts at 9. "a=b=c"
    // gives the value "b=c", and "a=" gives an empty one.
    const std::size_t keyEnd = equal > 0 && iLine[equal - 1] == ' ' ? equal - 1 : equal;
    const std::size_t valueStart = equal + 1 < iLine.size() && iLine[equal + 1] == ' ' ? equal + 2 : equal + 1;
    const StringBase<char> key = iLine.substr(0, keyEnd).c_str();
    const StringBase<char> value = iLine.substr(valueStart).c_str();
    for (const std::unique_ptr<ReaderType>& readerType : mReaderTypes) {
        if (!(readerType->getKey() == key)) {
            continue;
        }
        // Marks are not cleared between reads, so a second read() reports the keys filled by the
        // first instead of reloading them.
        if (readerType->isFilled()) {
            report(iLineNumber, "Identificateur déjà rempli.", iLine);
            return;
        }
        // The file gave the key, even a value the type rejects: the variable keeps its value, and
        // the file is not rewritten to add the key.
        readerType->setFilled();
        if (!readerType->read(value)) {
            report(iLineNumber, "Impossible de parser la ligne", iLine);
        }
        return;
    }
    report(iLineNumber, "Identificateur inconnu", iLine);
}

void IniReader::report(const int iLineNumber, const char* const iMessage, const StringBase<char>& iLine) const {
    MsgBox("Erreur dans %s, ligne %i : %s (\"%s\")", mFileName.c_str(), iLineNumber, iMessage, iLine.c_str());
}

int IniReader::writeTo(const StringBase<char>& iPath) const {
    StreamFileW file(iPath.c_str(), 0, FILE_TYPE_TEXT);
    int err = file.openAsWrite();
    for (std::size_t i = 0; err == ERROR_OK && i < mReaderTypes.size(); ++i) {
        StringBase<char> line = mReaderTypes[i]->getKey();
        if (!line.empty()) {
            line << " = ";
        }
        mReaderTypes[i]->write(line);
        err = file.writeLine(line);
    }
    // Buffered bytes may only reach the file on closing, so that result counts too, but an earlier
    // error wins. The file must also be closed before write() renames it.
    const int closed = file.close();
    return err != ERROR_OK ? err : closed;
}

int IniReader::write() {
    StringBase<char> temporary = mFileName;
    temporary << kTemporarySuffix;
    // The stream completes the temporary's name itself; the replacing needs both completed.
    int err = writeTo(temporary);
    const StringBase<char> completedTemporary = CompletePath(temporary.c_str());
    if (err == ERROR_OK && !ReplaceLocalFile(completedTemporary.c_str(), CompletePath(mFileName.c_str()).c_str())) {
        err = ERROR_FILEIO_WRITEERROR;
    }
    if (err != ERROR_OK) {
        RemoveLocalFile(completedTemporary.c_str());
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "IniReader::write");
    }
    return err;
}

int IniReader::writeIfIncomplete() {
    for (const std::unique_ptr<ReaderType>& readerType : mReaderTypes) {
        // One missing key is enough to rewrite everything; it is added with its variable's current
        // value.
        if (!readerType->isFilled()) {
            return write();
        }
    }
    return ERROR_OK;
}
