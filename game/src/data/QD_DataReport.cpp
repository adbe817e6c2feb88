#include "QD_DataReport.h"

#include "utils/Log.h"

#include <cstdio>
#include <string>

void QD_report_data_error(const char* const function, const std::string_view text) {
    const std::string line(text);
    std::printf("%s\n", line.c_str());
    KIT_LOG(LOG_KIND_ERROR, function, line.c_str());
}
