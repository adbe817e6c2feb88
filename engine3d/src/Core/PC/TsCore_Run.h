#pragma once
// How a run of the engine ends, for the process entry.

namespace ts::core {

// EXIT_CODE_FAULT when the last start of the engine failed, EXIT_CODE_SUCCESS otherwise.
int RunExitCode();

} // namespace ts::core
