#pragma once
// Lists of owned objects stored as a 16-bit count followed by each element's record.

#include "StreamGeneric.h"

#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <limits>
#include <memory>
#include <vector>

// Reading replaces the list with new elements, each filled by serializeElement(element); a list
// longer than 65535 elements is refused when writing.
template <typename T, typename SerializeElement>
int serialize16BitLength(StreamGeneric& ioStream, std::vector<std::unique_ptr<T>>& ioList,
                         SerializeElement&& serializeElement) {
    if (ioList.size() > std::numeric_limits<std::uint16_t>::max()) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, ERROR_INVALID, "serialize16BitLength");
        return ERROR_INVALID;
    }
    std::uint16_t count = static_cast<std::uint16_t>(ioList.size());
    int err = ioStream & count;
    if (err == ERROR_OK && ioStream.isReading()) {
        ioList.clear();
        for (std::uint16_t i = 0; err == ERROR_OK && i < count; ++i) {
            ioList.push_back(std::make_unique<T>());
            err = serializeElement(*ioList.back());
        }
    } else if (err == ERROR_OK) {
        for (std::size_t i = 0; err == ERROR_OK && i < ioList.size(); ++i) {
            err = serializeElement(*ioList[i]);
        }
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "serialize16BitLength");
    }
    return err;
}
