// Reading "network.conf": lines of "key: value", "//" comments and blank lines. The file is outside
// input: a line that cannot be used is skipped with an error line naming the file and the line.

#include "kr_network/KR_NetworkManager.h"

#include "KR_Exception.h"
#include "KR_Log.h"
#include "KR_TextLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Korrin {

namespace {

constexpr std::size_t LINE_LIMIT = 1023;
constexpr std::size_t FIELD_LIMIT = 127;

void ReportSkippedLine(const char* const fileName, const int lineNumber, const char* const reason) {
    KR_LOG(LOG_KIND_ERROR, "KR_NetworkManager::parse_from_file", "%s line %d: %s, line skipped", fileName, lineNumber,
           reason);
}

// Nothing but white space: a spacer, not a setting.
bool IsBlank(const std::string& line) {
    return line.find_first_not_of(" \t\v\f\r") == std::string::npos;
}

// The key is everything before the first colon; the value follows the colon and any white space,
// up to the end of the line.
bool Split(const std::string& line, std::string& key, std::string& value) {
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos) {
        return false;
    }
    std::size_t start = colon + 1;
    while (start < line.size() && std::strchr(" \t\v\f\r", line[start]) != nullptr) {
        ++start;
    }
    const std::size_t end = line.find('\r', start);
    key.assign(line, 0, colon);
    value.assign(line, start, end == std::string::npos ? std::string::npos : end - start);
    return !value.empty();
}

} // namespace

void KR_NetworkManager::parse_from_file(const char* const fileName, KR_Session*& session) {
    std::FILE* const file = std::fopen(fileName, "rb");
    if (file == nullptr) {
        KR_THROW("unable to find network configuration file");
    }
    std::string line;
    std::string key;
    std::string value;
    bool tooLong = false;
    int lineNumber = 0;
    try {
        while (KR_read_text_line(file, line, LINE_LIMIT, tooLong)) {
            ++lineNumber;
            if (tooLong) {
                ReportSkippedLine(fileName, lineNumber, "line too long");
            } else if (line.compare(0, 2, "//") == 0 || IsBlank(line)) {
                continue;
            } else if (!Split(line, key, value)) {
                ReportSkippedLine(fileName, lineNumber, "no key and value");
            } else if (key.size() > FIELD_LIMIT || value.size() > FIELD_LIMIT) {
                ReportSkippedLine(fileName, lineNumber, "key or value too long");
            } else {
                apply_line(key, value, fileName, lineNumber);
            }
        }
    } catch (...) {
        std::fclose(file);
        throw;
    }
    std::fclose(file);

    if (mMode == E_MODE_CLIENT) {
        session = connect_to(mAddress.c_str(), mPort);
    } else if (mMode == E_MODE_SERVER && !make_listen(mAddress.c_str(), mPort, 4)) {
        KR_THROW("unable to listen for connections!");
    }
}

void KR_NetworkManager::apply_line(const std::string& key, const std::string& value, const char* const fileName,
                                   const int lineNumber) {
    if (key == "ip") {
        if (value.size() > ADDRESS_MAX) {
            ReportSkippedLine(fileName, lineNumber, "address too long");
            return;
        }
        mAddress = value;
    } else if (key == "port") {
        // Leading digits count, as in the standard conversion; no digits give 0.
        errno = 0;
        const long port = std::strtol(value.c_str(), nullptr, 10);
        if (errno != 0 || port < 0 || port > 0xFFFF) {
            ReportSkippedLine(fileName, lineNumber, "port out of range");
            return;
        }
        mPort = static_cast<std::uint16_t>(port);
    } else if (key == "mode") {
        if (value == "server") {
            mMode = E_MODE_SERVER;
        } else if (value == "client") {
            mMode = E_MODE_CLIENT;
        } else {
            KR_THROW("error in network configuration file: mode is unknown!");
        }
    }
}

} // namespace Korrin
