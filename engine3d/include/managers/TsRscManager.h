#pragma once
// The resource manager: the engine's resource archive (".TOC" + ".DAT", see
// resources/TsRscArchive.h), the table of resource factories, and a first-in first-out queue of
// prefetch requests loaded from the main loop within a time budget: dependencies first, reads
// coalesced into large windows, packed images unpacked, each image handed to its class's factory.
// One module state; every call comes from the main thread.

#include "core/TsCore_STL_I.h"
#include "resources/TsRscFactoryList.h"
#include "resources/TsRscUID.h"

#include <cstdint>

class RscFactory;
class TsResource;

namespace RscManager {

enum PrefetchState : std::int32_t {
    PQ_NEW = 0,
    PQ_QUEUED = 1, // queued or being loaded: the request must not be changed or released
    PQ_DONE = 2,
    PQ_ABORTED = -1,
    PQ_FAILED = -2, // a .DAT read failed
};

// A prefetch request, owned by the caller. The caller fills uids; once done, the manager has
// replaced them with the UIDs this request loaded (dependencies included; resources already
// loaded or left out excluded), so that FreePrefetchQ frees exactly what it brought in.
struct PrefetchQ {
    PrefetchQ() = default;
    PrefetchQ(const PrefetchQ&) = delete;
    PrefetchQ& operator=(const PrefetchQ&) = delete;

    bool IsDone() const { return state != PQ_QUEUED; }

    std::int32_t state = PQ_NEW;
    PrefetchQ* next = nullptr;
    ts::vector<unsigned int> uids;
};

struct LoadedRsc {
    RscUID uid;
    float time; // engine clock seconds at the start of the Update call that completed its read
};

// Implemented by the callers of the synchronous operations.
class Listener {
public:
    // status: ts::file::CheckStatus's; 1 gives up.
    virtual int OnFileError(int status) = 0;
    virtual void OnProgress(float ratio) = 0;

protected:
    ~Listener() = default;
};

// A failing .DAT read is tried this many times in a row before its request fails; synchronous
// loads and opens give up after as many attempts, and a medium that stays unavailable after as
// many checks.
inline constexpr std::uint32_t kMaxReadTries = 8;
// ".TOC" / ".DAT" and the terminator are appended to the base name in a 128-byte buffer.
inline constexpr std::uint32_t kMaxBaseNameLength = 123;
// A packed image that claims to unpack to more than this is left out before any allocation.
inline constexpr std::uint32_t kMaxImageBSize = 256u << 20;

// Registers the engine's resource factories and starts the raw-data registry.
bool Init();
// Ends every request (the one being loaded fails, queued ones are aborted), closes the archive,
// shuts every factory and destroys the ones Init made.
void Shut();

// Refused (false, with a debug-console line) for a null, empty or too long name, while an
// archive is open, and for an archive that cannot be read or whose table of contents does not
// match itself or its .DAT.
bool OpenBigFile(const char* inBaseName);
// Refused while no archive is open, requests are queued or one is being loaded.
bool CloseBigFile();
// Closes the open archive, then tries to open the named one until it opens or HandleFileError
// gives up, at most kMaxReadTries times. Exits when a window close was requested.
bool OpenBigFileRetry(Listener* inListener, const char* inBaseName);
const char* GetBigFileName();
std::uint32_t GetNbRsc();
// UID of the entry in table order; 0 out of range or closed.
RscUID GetRscUID(std::uint32_t inIndex);
// Words 0 to 7 of the UID's entry (UID, class, stored size, offset, three unused words,
// dependency count); a null output only tests presence.
bool GetRscInfo(RscUID inUID, std::uint32_t* outInfo);
// The first entry of the class after the entry of afterUID (0: from the first entry); 0 when
// none, when afterUID is not in the table, or when closed.
RscUID FindUIDByClass(RscClassUID inClassUID, RscUID inAfterUID);

// A second factory for a class replaces the first, which is shut. False for a null factory,
// class 0, or a factory whose Init fails (the table is then unchanged).
bool RegisterFactory(RscFactory* inFactory);
// Makes and registers each factory of the list, after Init; the manager owns them and destroys them
// at Shut. A factory that cannot be made or registered is reported and skipped (false).
bool RegisterFactories(RscFactoryList inMakers);
RscFactory* FindFactory(RscClassUID inClassUID);
std::uint32_t GetNbFactories();
RscFactory* GetFactory(std::uint32_t inIndex);

// By UID, through the factory of its entry's class.
TsResource* CreateInstance(RscUID inUID);
bool HasRsc(RscUID inUID);
bool FreeRsc(RscUID inUID);
// Counts the FreeRsc calls that succeeded (UID 0 skipped).
std::uint32_t FreeRscList(const ts::vector<unsigned int>& inUIDs);
// 0 for a null request or one still queued.
std::uint32_t FreePrefetchQ(PrefetchQ* inRequest);
std::uint32_t FreeAllRsc();

// False when no archive is open, for a null request or one already queued.
bool AddPrefetchQ(PrefetchQ* inRequest);
// Only a queued request that is not being loaded can be aborted.
bool AbortPrefetchQ(PrefetchQ* inRequest);
// Runs the loader for about budget milliseconds (0 or less counts as 1). At most one .DAT read
// is issued per call; nothing happens while no archive is open. A resource that cannot be
// loaded (unknown, no factory, refused size or memory, bad format, bad packing) is left out of
// its request with a debug-console line naming its UID and why; the request still completes.
void Update(float inBudgetMs);
// The request being loaded and its progress (bytes copied / bytes to read); null and 0 when idle.
PrefetchQ* GetProgress(float* outRatio);
// Hands over the list of resources read since the last call, and whether some could not be
// recorded in it.
bool GetLoadedList(ts::vector<LoadedRsc>& outList);

// Loads one request before returning: true once it is done (at once for null). A request whose
// reads fail is queued again after HandleFileError, at most kMaxReadTries times; then false,
// with a debug-console line naming its first UID. Exits when a window close was requested.
bool AtomPrefetch(Listener* inListener, PrefetchQ* inRequest);
// 1: give up; 0: try again. Waits while the medium is not ready, at most kMaxReadTries checks.
int HandleFileError(Listener* inListener);
// Sleeps until that many seconds have passed on the engine clock; exits when a window close was
// requested.
void WaitSeconds(float inSeconds);
// Ends the program when a window close was requested.
void CheckExit();

} // namespace RscManager
