#pragma once
// A fault found in a data file: an error line in the log, so that a missing or broken file is not
// taken for a good one.

#include <string_view>

void QD_report_data_error(const char* function, std::string_view text);
