#pragma once
// How a run of the engine ends, for the process entry and for tests.

namespace ts::core {

// EXIT_CODE_FAULT when the last start of the engine failed, EXIT_CODE_SUCCESS otherwise.
int RunExitCode();

// Shuts the engine down if it runs, then forgets what the run left (pre-init, a failed start, the
// close and quit requests, what it knew of the window's exposure and of the cursor), as a new
// process would start. For tests, whose suites run in one process.
void ResetRun();

} // namespace ts::core
