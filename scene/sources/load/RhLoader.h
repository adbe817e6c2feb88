#pragma once
// The loader: UIDs asked for are collected in a pending prefetch queue, which goes to the resource
// manager once the queue handed over before it is finished; every update gives the manager a time
// budget. One state for the whole program; RhLoad handles work on it.

#include "core/TsCore_STL_I.h"
#include "resources/TsRscUID.h"

namespace rh::load {

inline constexpr float kDefaultTimeBudgetMs = 0.2f;
// A synchronous load gives up after this long on the engine clock.
inline constexpr float kSyncLoadTimeoutSeconds = 60.0f;
// A blocking load of a list of UIDs gives up after this long on the engine clock.
inline constexpr float kBlockingLoadTimeoutSeconds = 30.0f;

// No queues, the default budget.
void Init();
// Deletes a finished active queue, hands the pending one over when none is active, then runs the
// resource manager for the budget.
void Update();
// Deletes the pending queue and takes the active one, and those left by blocking loads, out of the
// resource manager. A queue the manager is loading cannot be taken out: it is loaded to its end
// first, and left allocated with a report if that does not happen in time, never freed under the
// manager.
void Shutdown();

// Values above 0 replace the budget.
void SetTimeBudget(float inMilliseconds);
float GetTimeBudget();

// Empties the list, then appends every UID of that class in table-of-contents order.
void ListUIDsOfClass(ts::vector<unsigned int>& outUIDs, RscClassUID inClassUID);

// Appends the UID to the pending queue, made when there is none; 0 is ignored.
void Request(RscUID inUID);
// Neither a pending nor an active queue.
bool IsIdle();
// Runs the engine and the loader until the loader is idle: true then. False, with a report, when
// the main window is asked to close or the program quits (before or meanwhile), or after the
// time-out.
bool WaitUntilIdle(float inTimeoutSeconds = kSyncLoadTimeoutSeconds);
// Loads the UIDs in a request of their own before returning, apart from the queues: true once it
// is done. False when the manager refuses the request (no archive open), and with a report when
// the wait ends as WaitUntilIdle's does. A request the manager is reading then cannot be aborted:
// it is left to the manager and deleted once done.
bool LoadUIDs(const ts::vector<unsigned int>& inUIDs, float inTimeoutSeconds = kBlockingLoadTimeoutSeconds);

} // namespace rh::load
