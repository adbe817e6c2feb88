#pragma once
// A fault found in a data file. The text goes to the standard output, where the readers have
// always written it, and to the log as an error, so that a missing or broken file is not taken
// for a good one.

#include <string_view>

void QD_report_data_error(const char* function, std::string_view text);
