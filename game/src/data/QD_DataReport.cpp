/*
 * Logs data faults as errors, copying the text to zero-terminate it.
 */
#include "QD_DataReport.h"

#include "utils/Log.h"

#include <string>

void QD_report_data_error(const char* const function, const std::string_view text) {
    KIT_LOG(LOG_KIND_ERROR, function, std::string(text).c_str());
}
