/*
 * Drives the resource manager end to end: an archive is built, opened from memory or from a
 * folder, and requests are queued, loaded by repeated updates and freed. The memory device records
 * its reads and can make them fail, so the tests count windows and retries as well as compare
 * bytes. Manager, parameters and archive are shared state: an archive has to be open before a
 * request is queued, and a class needs its factory before its resources load. Problems are checked
 * through captured console lines, boxes and questions. The last tests cover the registration of
 * factories and their end at Shut.
 */
#include "RecordingFactory.h"
#include "RscTestSupport.h"

#include "core/TsCore.h"
#include "core/TsCore_Clock.h"
#include "core/TsCore_File.h"
#include "core/TsCore_Param.h"
#include "resources/TsRawData.h"
#include "resources/TsRscArchive.h"
#include "resources/TsRscFactoryList.h"
#include "testing/ReportCapture.h"
#include "win32/TestHooks.h"

#include <cstdio>
#include <cstring>

using ts::core::SetUInt32Param;

namespace {

constexpr RscClassUID kRecordedClass = 0x5EC0DE;

class RscLoaderTest : public RscTest {
protected:
    void SetUp() override {
        // Registration needs a running manager, which the base set-up provides. A test that
        // restarts the manager has to register the raw classes again before it can load them.
        RscTest::SetUp();
        RegisterRawClasses();
    }

    // Small windows: cache 256, gap 16, alignment 16, granularity 16.
    static void SetSmallWindows() {
        SetUInt32Param(ts::core::PR_RSC_CACHE_BSIZE, 256);
        SetUInt32Param(ts::core::PR_RSC_MAX_GAP, 16);
        SetUInt32Param(ts::core::PR_RSC_ALIGNMENT, 16);
        SetUInt32Param(ts::core::PR_RSC_GRANULARITY, 16);
    }

    // Opens the archive from memory and forgets the reads of the opening.
    void OpenInMemory(std::vector<rscpack::Resource> resources) {
        ASSERT_TRUE(RscManager::OpenBigFile(ServeFromMemory(Build(std::move(resources))).c_str()));
        // Several tests compare the number of reads exactly, so those made by the opening must not
        // count.
        mDevice.reads.clear();
    }

    // Only the class differs from a raw resource, which sends the image to the RecordingFactory
    // for kRecordedClass. The fixture does not register mRecorder; a test that needs it does so
    // itself.
    static rscpack::Resource Recorded(const std::string& name, const std::string& bytes) {
        rscpack::Resource resource = Raw(name, bytes);
        resource.classUID = kRecordedClass;
        return resource;
    }

    RecordingFactory mRecorder{kRecordedClass};
};

// Moves the named resource's image to [offset, offset + bsize) of the .DAT, as a damaged table would.
void PlaceImage(rscpack::Archive& archive, const char* const name, const std::uint32_t offset,
                const std::uint32_t bsize) {
    // The table is a count followed by entries of one size. Entries are copied out and back with
    // memcpy because their place in the byte buffer promises no alignment. The .DAT bytes stay as
    // they are, and a name that is not in the table changes nothing.
    std::uint32_t count = 0;
    std::memcpy(&count, archive.toc.data(), sizeof(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t* const at = archive.toc.data() + ts::rsc::kTocCountBSize + i * sizeof(ts::rsc::TocEntry);
        ts::rsc::TocEntry entry = {};
        std::memcpy(&entry, at, sizeof(entry));
        if (entry.uid == ts::UIDFromName(name)) {
            entry.datOffset = offset;
            entry.datBSsize = bsize;
            std::memcpy(at, &entry, sizeof(entry));
        }
    }
}

std::string LeftOut(const char* const name, const char* const reason) {
    // The result is searched for in the console output, so it has to match the manager's wording
    // exactly, with the UID as eight hex digits.
    char line[160];
    std::snprintf(line, sizeof(line), "Rsc 0x%08X left out: %s !", ts::UIDFromName(name), reason);
    return line;
}

class ProgressListener final : public RscManager::Listener {
public:
    int OnFileError(const int status) override {
        statuses.push_back(status);
        // The current call is already counted: with giveUpAfter at 3 the answers are 0, 0, 1, and
        // the 1 ends the waiting.
        return static_cast<int>(statuses.size()) >= giveUpAfter ? 1 : 0;
    }
    void OnProgress(const float ratio) override { ratios.push_back(ratio); }

    int giveUpAfter = 1000;
    std::vector<int> statuses;
    std::vector<float> ratios;
};

} // namespace

TEST_F(RscLoaderTest, DependenciesAndDuplicatesAreLoadedOnceAndListed) {
    Open({Raw("a.txt", "AAAA", {"base.dat"}), Raw("c.ini", "CC", {"base.dat", "a.txt"}), Raw("base.dat", "BASE")});
    RscManager::PrefetchQ request;
    // a.txt is named twice, base.dat comes in only as a dependency, and the 0 added below names
    // nothing. Three images should result, each once. Both lists are sorted because the order of
    // loading is not what is checked.
    for (const unsigned int uid : UIDs({"a.txt", "a.txt", "c.ini"})) {
        request.uids.push_back(uid);
    }
    request.uids.push_back(0);
    ASSERT_TRUE(LoadAll(request));
    EXPECT_EQ(request.state, RscManager::PQ_DONE);
    std::vector<unsigned int> loaded = UIDsOf(request);
    std::sort(loaded.begin(), loaded.end());
    std::vector<unsigned int> expected = UIDs({"a.txt", "c.ini", "base.dat"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(RawBytes("a.txt"), "AAAA");
    EXPECT_EQ(RawBytes("base.dat"), "BASE");

    ts::vector<RscManager::LoadedRsc> list;
    // The call returns true only if a load could not be recorded, so false with three entries
    // means the list is complete.
    EXPECT_FALSE(RscManager::GetLoadedList(list));
    EXPECT_EQ(list.size(), 3u);
    // The request's list was rewritten to what it loaded, so freeing it also frees the dependency:
    // three resources, though only two different ones were named.
    EXPECT_EQ(RscManager::FreePrefetchQ(&request), 3u);
    EXPECT_FALSE(RscManager::HasRsc(ts::UIDFromName("base.dat")));
}

TEST_F(RscLoaderTest, AnAlreadyLoadedRequestEndsInOneUpdateWithAnEmptyList) {
    Open({Raw("a.txt", "AAAA")});
    RscManager::PrefetchQ first;
    first.uids.push_back(ts::UIDFromName("a.txt"));
    ASSERT_TRUE(RscManager::AtomPrefetch(nullptr, &first));

    RscManager::PrefetchQ again;
    again.uids.push_back(ts::UIDFromName("a.txt"));
    ASSERT_TRUE(RscManager::AddPrefetchQ(&again));
    EXPECT_FALSE(RscManager::AddPrefetchQ(&again)) << "already queued";
    // A budget no step runs out of, also on a machine that takes the test's thread away for a
    // while: the request needs one update for its whole work.
    RscManager::Update(1000.0f);
    EXPECT_EQ(again.state, RscManager::PQ_DONE);
    // What is already loaded is taken out of the request's list. Freeing this request therefore
    // frees nothing, and a.txt stays loaded, since it came with the first request.
    EXPECT_EQ(again.uids.size(), 0u);
    EXPECT_EQ(RscManager::FreePrefetchQ(&again), 0u);
    EXPECT_TRUE(RscManager::HasRsc(ts::UIDFromName("a.txt")));
}

TEST_F(RscLoaderTest, AtomPrefetchPausesAfterItsLoad) {
    Open({Raw("a.txt", "AAAA")});
    RscManager::PrefetchQ request;
    request.uids.push_back(ts::UIDFromName("a.txt"));
    const float start = ts::clock::GetSeconds();
    ASSERT_TRUE(RscManager::AtomPrefetch(nullptr, &request));
    // The caller is held for more than a tenth of a second even for a resource of four bytes.
    EXPECT_GT(ts::clock::GetSeconds() - start, 0.1f);
    RscManager::FreePrefetchQ(&request);
}

TEST_F(RscLoaderTest, AResourceLargerThanTheCacheIsReadThroughSeveralWindows) {
    SetSmallWindows();
    std::string big(1000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        // The pattern repeats every 23 bytes and 256 is no multiple of that (11 * 23 + 3), so a
        // full window copied to another window's place would change the result.
        big[i] = static_cast<char>('a' + i % 23);
    }
    OpenInMemory({Raw("big.dat", big)});
    RscManager::PrefetchQ request;
    request.uids.push_back(ts::UIDFromName("big.dat"));
    ASSERT_TRUE(RscManager::AddPrefetchQ(&request));
    std::vector<float> ratios;
    // Each pass steps the file work and then the manager until the state leaves PQ_QUEUED. A ratio
    // is kept only while this request is the current one and only if it changed, so passes without
    // progress do not break the strict increase checked below, while a ratio going back would.
    while (request.state == RscManager::PQ_QUEUED) {
        ts::core::Update();
        RscManager::Update(1000.0f);
        float ratio = 0.0f;
        if (RscManager::GetProgress(&ratio) == &request && (ratios.empty() || ratio != ratios.back())) {
            ratios.push_back(ratio);
        }
    }
    EXPECT_EQ(RawBytes("big.dat"), big);
    // Three windows of 256 bytes cover only 768 of the 1000, so a fourth is needed. Read sizes are
    // multiples of the granularity of 16, which is why the last read may fetch more than the image
    // has left.
    EXPECT_EQ(mDevice.reads.size(), 4u);
    for (const MemoryFileDevice::Read& read : mDevice.reads) {
        EXPECT_LE(read.size, 256u);
        EXPECT_EQ(read.size % 16, 0u);
    }
    ASSERT_GE(ratios.size(), 3u);
    for (std::size_t i = 1; i < ratios.size(); ++i) {
        EXPECT_GT(ratios[i], ratios[i - 1]);
    }
    float ratio = 1.0f;
    // With no request in work the call returns null and sets the ratio to 0 instead of leaving the
    // 1 it was given.
    EXPECT_EQ(RscManager::GetProgress(&ratio), nullptr);
    EXPECT_EQ(ratio, 0.0f);
}

TEST_F(RscLoaderTest, ResourcesFartherApartThanTheGapTakeTwoWindows) {
    struct Case {
        std::uint32_t gap;
        std::size_t reads;
    };
    // The filler puts at least 100 bytes between the two images. That exceeds a gap of 16, so each
    // gets its own read; it is below 512, so one read can bridge it, and 32 + 100 + 32 bytes fit
    // the cache of 256. b.dat is requested first to show that the order of the request does not
    // matter.
    for (const Case& c : {Case{16, 2}, Case{512, 1}}) {
        SetSmallWindows();
        // Has to follow SetSmallWindows, which sets the gap to 16 itself.
        SetUInt32Param(ts::core::PR_RSC_MAX_GAP, c.gap);
        OpenInMemory({Raw("a.dat", std::string(32, 'a')), Raw("filler.dat", std::string(100, 'f')),
                      Raw("b.dat", std::string(32, 'b'))});
        RscManager::PrefetchQ request;
        for (const unsigned int uid : UIDs({"b.dat", "a.dat"})) {
            request.uids.push_back(uid);
        }
        ASSERT_TRUE(LoadAll(request));
        EXPECT_EQ(mDevice.reads.size(), c.reads) << "gap " << c.gap;
        EXPECT_EQ(RawBytes("a.dat"), std::string(32, 'a'));
        EXPECT_EQ(RawBytes("b.dat"), std::string(32, 'b'));
        // Bytes that are read only to bridge the gap are not handed to a factory.
        EXPECT_FALSE(RscManager::HasRsc(ts::UIDFromName("filler.dat")));
        // The next case must start with nothing loaded, or its request would be complete without a
        // read.
        RscManager::FreeAllRsc();
        ASSERT_TRUE(RscManager::CloseBigFile());
    }
}

TEST_F(RscLoaderTest, ARequestBeingLoadedCannotBeAbortedNorTheArchiveClosed) {
    SetSmallWindows();
    OpenInMemory({Raw("big.dat", std::string(1000, 'x')), Raw("a.txt", "a")});
    RscManager::PrefetchQ loading;
    loading.uids.push_back(ts::UIDFromName("big.dat"));
    RscManager::PrefetchQ queued;
    queued.uids.push_back(ts::UIDFromName("a.txt"));
    RscManager::PrefetchQ later;
    later.uids.push_back(ts::UIDFromName("a.txt"));
    ASSERT_TRUE(RscManager::AddPrefetchQ(&loading));
    ASSERT_TRUE(RscManager::AddPrefetchQ(&queued));
    ASSERT_TRUE(RscManager::AddPrefetchQ(&later));
    EXPECT_FALSE(RscManager::CloseBigFile()) << "requests are queued";
    // The 1000 bytes need several windows, so after one update, even with a budget of a second,
    // the first request is still being loaded and the other two wait.
    RscManager::Update(1000.0f);
    ASSERT_EQ(RscManager::GetProgress(nullptr), &loading);
    EXPECT_FALSE(RscManager::AbortPrefetchQ(&loading));
    EXPECT_EQ(loading.state, RscManager::PQ_QUEUED);
    // The waiting requests go from the back and then from the front, so removal is tried at both
    // ends of the queue. A request that has left the queue cannot be aborted again.
    EXPECT_TRUE(RscManager::AbortPrefetchQ(&later)) << "the tail";
    EXPECT_TRUE(RscManager::AbortPrefetchQ(&queued)) << "the head";
    EXPECT_EQ(queued.state, RscManager::PQ_ABORTED);
    EXPECT_FALSE(RscManager::AbortPrefetchQ(&queued));
    EXPECT_FALSE(RscManager::CloseBigFile()) << "a request is being loaded";
    EXPECT_EQ(RscManager::FreePrefetchQ(&loading), 0u) << "still loading";

    while (loading.state == RscManager::PQ_QUEUED) {
        ts::core::Update();
        RscManager::Update(1000.0f);
    }
    EXPECT_EQ(loading.state, RscManager::PQ_DONE);
    // Both requests for a.txt were aborted, so working the queue to its end must not have loaded
    // it.
    EXPECT_FALSE(RscManager::HasRsc(ts::UIDFromName("a.txt")));
    ASSERT_TRUE(LoadAll(queued)) << "an aborted request can be queued again";
    EXPECT_TRUE(RscManager::HasRsc(ts::UIDFromName("a.txt")));
    RscManager::FreeAllRsc();
    EXPECT_TRUE(RscManager::CloseBigFile());
}

TEST_F(RscLoaderTest, ABudgetOfZeroWorksAsOneMillisecond) {
    std::vector<rscpack::Resource> resources;
    for (int i = 0; i < 40; ++i) {
        resources.push_back(Raw("r" + std::to_string(i) + ".txt", "x"));
    }
    OpenInMemory(resources);
    // Every reading of the clock moves it on by 0.4 ms.
    LONGLONG now = 0;
    // With a clock that moves only when it is read, the number of steps that fit a budget depends
    // on the loader's own readings and not on the speed of the machine. A budget of 1 ms is used
    // up after three readings, 1.2 ms.
    win32::SetPerformanceCounterSource(
        [](void* const context) {
            LONGLONG& counter = *static_cast<LONGLONG*>(context);
            counter += 400'000;
            return counter;
        },
        &now);
    // The counter's value jumps when its source is exchanged, so the clock is reset after each
    // exchange, here and at the end of the measuring.
    tscore_Clock_Reset();
    // Loads the whole archive with the given budget per update and returns the number of updates
    // it took. The limit of 1000 ends a load that would not finish. The request is freed at the
    // end because the next call would otherwise find all 40 resources loaded and measure nothing.
    const auto updatesToLoad = [](const float budgetMs) {
        RscManager::PrefetchQ request;
        for (std::uint32_t i = 0; i < RscManager::GetNbRsc(); ++i) {
            request.uids.push_back(RscManager::GetRscUID(i));
        }
        RscManager::AddPrefetchQ(&request);
        int updates = 0;
        while (request.state == RscManager::PQ_QUEUED && updates < 1000) {
            tscore_File_Update();
            RscManager::Update(budgetMs);
            ++updates;
        }
        RscManager::FreePrefetchQ(&request);
        return updates;
    };
    const int oneMs = updatesToLoad(1.0f);
    EXPECT_EQ(updatesToLoad(0.0f), oneMs);
    EXPECT_EQ(updatesToLoad(-3.0f), oneMs);
    // Half the budget has to cost more updates; without this check the equal counts above could
    // also come from a budget that has no effect.
    EXPECT_GT(updatesToLoad(0.5f), oneMs);
    win32::SetPerformanceCounterSource(nullptr, nullptr);
    tscore_Clock_Reset();

    ASSERT_TRUE(RscManager::CloseBigFile());
    // An update is allowed while no archive is open. A request offered in that state is refused
    // and keeps PQ_NEW.
    RscManager::Update(1.0f);
    RscManager::PrefetchQ request;
    EXPECT_FALSE(RscManager::AddPrefetchQ(&request)) << "no archive open";
    EXPECT_EQ(request.state, RscManager::PQ_NEW);
}

TEST_F(RscLoaderTest, AResourceThatCannotBeLoadedIsLeftOutWithItsReason) {
    ASSERT_TRUE(RscManager::RegisterFactory(&mRecorder));
    mRecorder.refuseSize.insert(ts::UIDFromName("nosize.rec"));
    mRecorder.askMore.insert(ts::UIDFromName("greedy.rec"));
    // This set goes by image size, not by UID: the text of nomem.rec is itself seven characters
    // long, and no other recorded image has that size.
    mRecorder.refuseMemory.insert(7);
    mRecorder.refuseImage.insert(ts::UIDFromName("refused.rec"));
    // orphan.xyz is in the archive, but no factory is registered for its class; unknown.rec,
    // requested below, is not in the archive at all. With the four refusals set up above that
    // makes six different reasons.
    Open({Recorded("ok.rec", "fine"), Recorded("nosize.rec", "n"), Recorded("greedy.rec", "g"),
          Recorded("nomem.rec", "7 bytes"), Recorded("refused.rec", "r"), Raw("orphan.xyz", "o")});
    RscManager::PrefetchQ request;
    for (const unsigned int uid :
         UIDs({"nosize.rec", "greedy.rec", "ok.rec", "nomem.rec", "refused.rec", "orphan.xyz", "unknown.rec"})) {
        request.uids.push_back(uid);
    }
    tstest::ReportCapture capture;
    ASSERT_TRUE(LoadAll(request));
    // Resources that are left out do not fail the request: it ends as PQ_DONE, and its list keeps
    // just what was loaded.
    EXPECT_EQ(request.state, RscManager::PQ_DONE);
    EXPECT_EQ(UIDsOf(request), UIDs({"ok.rec"}));
    EXPECT_EQ(mRecorder.images[ts::UIDFromName("ok.rec")], "fine");
    const std::string expected[] = {
        LeftOut("nosize.rec", "its factory refuses to load it"),
        LeftOut("greedy.rec", "its factory asks for more bytes than the archive holds"),
        LeftOut("nomem.rec", "no memory for its image"),
        LeftOut("refused.rec", "its factory refuses the image"),
        LeftOut("orphan.xyz", "no factory for its class"),
        LeftOut("unknown.rec", "not in the archive"),
    };
    for (const std::string& line : expected) {
        EXPECT_NE(capture.Output().find(line), std::string::npos) << line << "\n" << capture.Output();
    }
}

TEST_F(RscLoaderTest, PackedImagesAreUnpackedBeforeTheFactoryTakesThem) {
    SetSmallWindows();
    std::string text;
    std::uint32_t seed = 1;
    for (int i = 0; i < 200; ++i) {
        // Unsigned arithmetic wraps, so the lines are the same on each run. The top 10 bits give
        // numbers from 0 to 1023. Such text still packs, yet has to stay above the cache size of
        // 256, or the image would not cross a window; the two checks on info[2] confirm both.
        seed = seed * 1664525u + 1013904223u;
        text += "line " + std::to_string(seed >> 22) + "\n";
    }
    rscpack::Resource packed = Raw("packed.txt", text);
    packed.pack = true;
    OpenInMemory({packed, Raw("plain.txt", "plain")});
    std::uint32_t info[8] = {};
    ASSERT_TRUE(RscManager::GetRscInfo(ts::UIDFromName("packed.txt"), info));
    EXPECT_LT(info[2], text.size()) << "stored packed";
    EXPECT_GT(info[2], 256u) << "over several windows";
    RscManager::PrefetchQ request;
    for (const unsigned int uid : UIDs({"packed.txt", "plain.txt"})) {
        request.uids.push_back(uid);
    }
    ASSERT_TRUE(LoadAll(request));
    EXPECT_EQ(request.uids.size(), 2u);
    EXPECT_EQ(RawBytes("packed.txt"), text);
    EXPECT_EQ(RawBytes("plain.txt"), "plain");
}

// Archives come from outside: a bad packed image costs that resource only, with its reason on
// the console, and nobody is asked (a non-interactive run would end at a question).
TEST_F(RscLoaderTest, ACorruptPackedImageIsLeftOutWithItsReasonAndTheRestLoads) {
    struct Case {
        const char* what;
        std::size_t at; // from the packed image's first byte
        std::vector<std::uint8_t> bytes;
        const char* reason;
        const char* packerLine; // or null when the block is refused before unpacking
    };
    // In a packed block the unpacked size lies at byte 4 and the stream starts at byte 8. The
    // first case is refused for its claimed size alone, so no line from the unpacker is expected.
    // The second gets as far as unpacking, and the unpacker's own line has to appear next to the
    // reason.
    const Case cases[] = {
        {"unpacked size 0xFFFFFFFF",
         4,
         {0xFF, 0xFF, 0xFF, 0xFF},
         "its packed block claims more bytes than it can unpack to",
         nullptr},
        {"garbled stream", 8, std::vector<std::uint8_t>(16, 0xFF), "Rsc unpack has failed", "libc::Unpack: "},
    };
    rscpack::Resource packed = Raw("packed.txt", std::string(3000, 'p'));
    packed.pack = true;
    const rscpack::Archive built = Build({packed, Raw("plain.txt", "plain")});
    for (const Case& c : cases) {
        // The restart drops the archive and the resources of the case before, and the raw classes
        // with them.
        RscManager::Shut();
        ASSERT_TRUE(RscManager::Init());
        RegisterRawClasses();
        // The damage goes into a copy, so it does not carry over to the next case. The archive is
        // first opened undamaged to learn the image's stored size from info[2] and its .DAT offset
        // from info[3], then closed, changed and opened again.
        rscpack::Archive archive = built;
        ASSERT_TRUE(RscManager::OpenBigFile(ServeFromMemory(archive).c_str()));
        std::uint32_t info[8] = {};
        ASSERT_TRUE(RscManager::GetRscInfo(ts::UIDFromName("packed.txt"), info));
        ASSERT_LT(info[2], 3000u) << "stored packed";
        RscManager::CloseBigFile();
        std::copy(c.bytes.begin(), c.bytes.end(), archive.dat.begin() + info[3] + c.at);
        ASSERT_TRUE(RscManager::OpenBigFile(ServeFromMemory(archive).c_str()));

        RscManager::PrefetchQ request;
        for (const unsigned int uid : UIDs({"packed.txt", "plain.txt"})) {
            request.uids.push_back(uid);
        }
        tstest::ReportCapture capture;
        ASSERT_TRUE(LoadAll(request)) << c.what;
        EXPECT_EQ(request.state, RscManager::PQ_DONE) << c.what;
        EXPECT_EQ(UIDsOf(request), UIDs({"plain.txt"})) << c.what;
        EXPECT_EQ(RawBytes("plain.txt"), "plain") << c.what;
        EXPECT_NE(capture.Output().find(LeftOut("packed.txt", c.reason)), std::string::npos) << c.what << "\n"
                                                                                             << capture.Output();
        if (c.packerLine != nullptr) {
            EXPECT_NE(capture.Output().find(c.packerLine), std::string::npos) << c.what << "\n" << capture.Output();
        }
        EXPECT_TRUE(capture.Boxes().empty()) << c.what;
        EXPECT_EQ(capture.Questions(), 0) << c.what;
        RscManager::FreePrefetchQ(&request);
    }
}

// Two images that share bytes come from a damaged table: each is still read whole, and the
// overlap is said on the console without a question.
TEST_F(RscLoaderTest, ImagesThatShareBytesAreEachReadWholeWithALine) {
    struct Case {
        const char* what;
        std::uint32_t from; // of the second image, in bytes from the start of the first
        std::uint32_t bsize;
    };
    // Counted against the 1000 bytes of big.dat, 300 to 332 lies wholly inside it, while 990 to
    // 1030 takes its last 10 bytes and 30 more behind it.
    const Case cases[] = {
        {"inside an image read through several windows", 300, 32},
        {"over the end of the image before it", 990, 40},
    };
    std::string big(1000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>('a' + i % 23);
    }
    SetSmallWindows();
    const rscpack::Archive built = Build({Raw("big.dat", big), Raw("b.dat", std::string(64, 'b'))});
    for (const Case& c : cases) {
        RscManager::Shut();
        ASSERT_TRUE(RscManager::Init());
        RegisterRawClasses();
        ASSERT_TRUE(RscManager::OpenBigFile(ServeFromMemory(built).c_str()));
        std::uint32_t info[8] = {};
        ASSERT_TRUE(RscManager::GetRscInfo(ts::UIDFromName("big.dat"), info));
        RscManager::CloseBigFile();
        rscpack::Archive archive = built;
        const std::uint32_t offset = info[3] + c.from;
        PlaceImage(archive, "b.dat", offset, c.bsize);
        ASSERT_TRUE(RscManager::OpenBigFile(ServeFromMemory(archive).c_str())) << c.what;

        RscManager::PrefetchQ request;
        for (const unsigned int uid : UIDs({"b.dat", "big.dat"})) {
            request.uids.push_back(uid);
        }
        tstest::ReportCapture capture;
        ASSERT_TRUE(LoadAll(request)) << c.what;
        EXPECT_EQ(request.state, RscManager::PQ_DONE) << c.what;
        EXPECT_EQ(RawBytes("big.dat"), big) << c.what;
        // After the move b.dat has to return whatever the .DAT holds at its new place, not the 64
        // letters it was built with.
        const std::string shared(archive.dat.begin() + offset, archive.dat.begin() + offset + c.bsize);
        EXPECT_EQ(RawBytes("b.dat"), shared) << c.what;
        char line[96];
        // The line names b.dat although it is requested first: which image comes before is decided
        // by the place in the .DAT, not by the request.
        std::snprintf(line, sizeof(line), "Rsc 0x%08X overlaps the image before it", ts::UIDFromName("b.dat"));
        const std::string& output = capture.Output();
        ASSERT_NE(output.find(line), std::string::npos) << c.what << "\n" << output;
        // The first and the last match are at the same position, so the line occurs once, even
        // though big.dat takes several windows.
        EXPECT_EQ(output.find(line), output.rfind(line)) << c.what << ": said once";
        EXPECT_EQ(capture.Questions(), 0) << c.what;
        RscManager::FreePrefetchQ(&request);
    }
}

// The queue's links belong to the manager while a request is queued; an owner that changes them
// is reported when the request is aborted.
TEST_F(RscLoaderTest, AQueuedRequestItsOwnerChangedIsReportedAtItsAbort) {
    struct Case {
        const char* what;
        void (*misuse)(RscManager::PrefetchQ* requests); // three requests, queued in order
        std::vector<std::string> reports;
    };
    // In the second case the first of three requests has no successor although two more wait
    // behind it. In the third the reset state lets the same request in again, so it is at both
    // ends of the queue while more than one is counted. The abort reports the mismatch and still
    // returns true.
    const Case cases[] = {
        {"left alone", [](RscManager::PrefetchQ*) {}, {}},
        {"its link to the next one cut",
         [](RscManager::PrefetchQ* const requests) { requests[0].next = nullptr; },
         {"Assert has failed on at->next"}},
        {"queued again after its state was reset",
         [](RscManager::PrefetchQ* const requests) {
             requests[0].state = RscManager::PQ_NEW;
             RscManager::AddPrefetchQ(&requests[0]);
         },
         {"Assert has failed on g.qSize == 1"}},
    };
    const rscpack::Archive archive = Build({Raw("a.txt", "a")});
    for (const Case& c : cases) {
        ASSERT_TRUE(RscManager::OpenBigFile(ServeFromMemory(archive).c_str()));
        RscManager::PrefetchQ requests[3];
        for (RscManager::PrefetchQ& request : requests) {
            // The requests name no UIDs, which does not keep them from being queued; only their
            // links matter here.
            ASSERT_TRUE(RscManager::AddPrefetchQ(&request)) << c.what;
        }
        tstest::ReportCapture capture;
        c.misuse(requests);
        EXPECT_TRUE(RscManager::AbortPrefetchQ(&requests[0])) << c.what;
        EXPECT_EQ(capture.Errors(), c.reports) << c.what;
        // Forgets the queue before its requests go.
        RscManager::Shut();
        ASSERT_TRUE(RscManager::Init());
    }
}

TEST_F(RscLoaderTest, AFailingReadIsRetriedABoundedNumberOfTimes) {
    struct Case {
        const char* what;
        bool retry;
        int failReads;
        std::int32_t state;
        std::size_t reads;
    };
    // Both images fit one window, so each try costs one read. With retry on, two failures and a
    // success make 3 reads, and a lasting failure stops at kMaxReadTries. With retry off the first
    // failure ends the request.
    const Case cases[] = {
        {"a passing failure, retried", true, 2, RscManager::PQ_DONE, 3},
        {"a lasting failure, retried", true, MemoryFileDevice::kAlways, RscManager::PQ_FAILED,
         RscManager::kMaxReadTries},
        {"no retry", false, MemoryFileDevice::kAlways, RscManager::PQ_FAILED, 1},
    };
    OpenInMemory({Raw("a.txt", "AAAA"), Raw("b.txt", "BBBB")});
    for (const Case& c : cases) {
        ts::core::SetBoolParam(ts::core::PR_RSC_RETRY, c.retry);
        mDevice.failReads = c.failReads;
        mDevice.reads.clear();
        RscManager::PrefetchQ request;
        for (const unsigned int uid : UIDs({"a.txt", "b.txt"})) {
            request.uids.push_back(uid);
        }
        tstest::ReportCapture capture;
        // LoadAll also returns true for a request that ended as PQ_FAILED, so the state needs its
        // own check.
        ASSERT_TRUE(LoadAll(request, 1000.0f, 100)) << c.what;
        EXPECT_EQ(request.state, c.state) << c.what;
        EXPECT_EQ(mDevice.reads.size(), c.reads) << c.what;
        if (c.state == RscManager::PQ_FAILED) {
            EXPECT_NE(capture.Output().find("RscManager: .DAT read fails"), std::string::npos) << capture.Output();
            EXPECT_NE(capture.Output().find("after " + std::to_string(c.reads) + " tries, request failed !"),
                      std::string::npos)
                << capture.Output();
            EXPECT_EQ(request.uids.size(), 2u) << "a failed request keeps the caller's list";
            EXPECT_FALSE(RscManager::HasRsc(ts::UIDFromName("a.txt")));
        }
        // The next case has to go to the device again, so nothing may stay loaded.
        RscManager::FreeAllRsc();
    }
}

TEST_F(RscLoaderTest, AtomPrefetchQueuesAFailedRequestAgainABoundedNumberOfTimes) {
    OpenInMemory({Raw("a.txt", "AAAA")});
    ProgressListener listener;
    RscManager::PrefetchQ request;
    request.uids.push_back(ts::UIDFromName("a.txt"));
    // The single failure ends the first try. AtomPrefetch then has the medium checked, passes the
    // listener status 0 and queues the request again, which succeeds.
    mDevice.failReads = 1;
    ASSERT_TRUE(RscManager::AtomPrefetch(&listener, &request));
    EXPECT_EQ(listener.statuses, std::vector<int>{0}) << "the medium was asked once";
    ASSERT_FALSE(listener.ratios.empty());
    EXPECT_EQ(listener.ratios.back(), 1.0f);
    // The parameter has to be true after the call; were it left off, a later request would fail at
    // its first bad read.
    bool retry = false;
    ts::core::GetBoolParam(ts::core::PR_RSC_RETRY, &retry);
    EXPECT_TRUE(retry) << "restored";
    RscManager::FreePrefetchQ(&request);

    mDevice.failReads = MemoryFileDevice::kAlways;
    mDevice.reads.clear();
    // A finished load rewrites the request's list, so the UID is put in anew before the request is
    // used again.
    request.uids.clear();
    request.uids.push_back(ts::UIDFromName("a.txt"));
    tstest::ReportCapture capture;
    EXPECT_FALSE(RscManager::AtomPrefetch(nullptr, &request));
    EXPECT_EQ(request.state, RscManager::PQ_FAILED);
    char line[128];
    std::snprintf(line, sizeof(line), "AtomPrefetch has failed after %u tries (UID: 0x%08X, 1 UIDs) !",
                  RscManager::kMaxReadTries, ts::UIDFromName("a.txt"));
    EXPECT_NE(capture.Output().find(line), std::string::npos) << capture.Output();
    // One read per try, and the medium's checks.
    EXPECT_LE(mDevice.reads.size(), 2 * RscManager::kMaxReadTries);

    // With a limit of 1 the listener gives up at its first call, which ends the retries there. The
    // request can be passed in as it is, since a failed one keeps its list.
    listener.giveUpAfter = 1;
    listener.statuses.clear();
    EXPECT_FALSE(RscManager::AtomPrefetch(&listener, &request));
    EXPECT_EQ(listener.statuses.size(), 1u) << "the listener gave up";
    // Without a request there is nothing to load, and that counts as success.
    EXPECT_TRUE(RscManager::AtomPrefetch(&listener, nullptr));
}

TEST_F(RscLoaderTest, HandleFileErrorGivesUpOnAMediumThatStaysUnavailable) {
    OpenInMemory({Raw("a.txt", "AAAA")});
    // The forced status is what each check of the medium reports until the parameter goes back to
    // 0.
    SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, ts::file::FS_NO_FILE);
    ProgressListener listener;
    listener.giveUpAfter = 3;
    EXPECT_EQ(RscManager::HandleFileError(&listener), 1);
    // The listener's third answer ends the waiting. With no listener, as below, the manager has to
    // stop by its own limit and says so on the console.
    EXPECT_EQ(listener.statuses, (std::vector<int>{7, 7, 7}));

    tstest::ReportCapture capture;
    EXPECT_EQ(RscManager::HandleFileError(nullptr), 1);
    EXPECT_NE(capture.Output().find("The medium stays unavailable (status 7), giving up !"), std::string::npos);
    SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 0);
    EXPECT_EQ(RscManager::HandleFileError(nullptr), 0);
}

TEST_F(RscLoaderTest, OpenBigFileRetryTriesABoundedNumberOfTimes) {
    const std::string base = WriteToFolder(Build({Raw("a.txt", "a")}));
    ProgressListener listener;
    ASSERT_TRUE(RscManager::OpenBigFileRetry(&listener, base.c_str()));
    EXPECT_EQ(listener.ratios, std::vector<float>{1.0f});
    ASSERT_TRUE(RscManager::OpenBigFileRetry(nullptr, base.c_str())) << "the open archive is closed first";
    EXPECT_FALSE(RscManager::OpenBigFileRetry(nullptr, nullptr));

    // The medium answers, the archive stays missing.
    const std::string probe = base + ".TOC";
    // The probe decides whether the medium answers. Pointing it at an existing file keeps the
    // status good, so the tries are used up by the missing archive and not by waiting for a
    // medium.
    ts::core::SetStringParam(ts::core::PR_FILE_PROBE, probe.c_str());
    tstest::ReportCapture capture;
    const std::string missing = mFolder.Path("MISSING");
    EXPECT_FALSE(RscManager::OpenBigFileRetry(nullptr, missing.c_str()));
    EXPECT_NE(
        capture.Output().find("Cannot open the archive after " + std::to_string(RscManager::kMaxReadTries) + " tries"),
        std::string::npos)
        << capture.Output();
    // The archive opened earlier was closed before the new tries, so after their failure none is
    // open.
    EXPECT_EQ(RscManager::GetBigFileName(), nullptr);
}

TEST_F(RscLoaderTest, TheLoadedListHoldsWhatItsBudgetAllows) {
    // The capacity is in bytes: this is room for two entries, so one of the three loads below
    // cannot be recorded.
    SetUInt32Param(ts::core::PR_RSC_LOADED_CAPACITY, 2 * sizeof(RscManager::LoadedRsc));
    Open({Raw("a.txt", "a"), Raw("b.txt", "b"), Raw("c.txt", "c")});
    RscManager::PrefetchQ request;
    for (const unsigned int uid : UIDs({"a.txt", "b.txt", "c.txt"})) {
        request.uids.push_back(uid);
    }
    ASSERT_TRUE(LoadAll(request));
    ts::vector<RscManager::LoadedRsc> list;
    EXPECT_TRUE(RscManager::GetLoadedList(list)) << "one could not be recorded";
    ASSERT_EQ(list.size(), 2u);
    EXPECT_GE(list[0].time, 0.0f);
    // Reading the list empties it and clears the mark for a lost entry, which is why a second call
    // returns false and no entries.
    EXPECT_FALSE(RscManager::GetLoadedList(list));
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(RscLoaderTest, ShutEndsEveryRequest) {
    ts::vector<unsigned int> rawClasses;
    ASSERT_TRUE(TsRawData::GetClasses(rawClasses));
    // Taking the raw classes off the total leaves the factories the manager registers by itself.
    // Init brings back just these, so this is the count to expect after the restart.
    const std::uint32_t engineFactories = RscManager::GetNbFactories() - rawClasses.size();
    rawClasses.free();
    SetSmallWindows();
    OpenInMemory({Raw("big.dat", std::string(1000, 'x')), Raw("a.txt", "a")});
    RscManager::PrefetchQ loading;
    loading.uids.push_back(ts::UIDFromName("big.dat"));
    RscManager::PrefetchQ queued;
    queued.uids.push_back(ts::UIDFromName("a.txt"));
    ASSERT_TRUE(RscManager::AddPrefetchQ(&loading));
    ASSERT_TRUE(RscManager::AddPrefetchQ(&queued));
    // One update starts big.dat without finishing it, so Shut meets one request in work and one
    // still waiting, and each ends in a state of its own.
    RscManager::Update(1000.0f);
    RscManager::Shut();
    EXPECT_EQ(loading.state, RscManager::PQ_FAILED);
    EXPECT_EQ(queued.state, RscManager::PQ_ABORTED);
    EXPECT_EQ(ts::file::GetStatus(), ts::file::FS_NO_FILE) << "the .DAT is closed";
    ASSERT_TRUE(RscManager::Init()) << "and the manager starts again";
    EXPECT_EQ(RscManager::GetNbFactories(), engineFactories);
}

TEST_F(RscLoaderTest, ASecondFactoryForAClassReplacesTheFirst) {
    RecordingFactory other(kRecordedClass);
    RecordingFactory low(1);
    // Its Init is made to fail below, so registering it has to leave no entry for class 2.
    RecordingFactory failing(2);
    failing.initSucceeds = false;
    const std::uint32_t before = RscManager::GetNbFactories();
    ASSERT_TRUE(RscManager::RegisterFactory(&mRecorder));
    // Offering the same object twice succeeds without a second Init. A different object for the
    // class, as further down, is started and shuts the one it replaces.
    EXPECT_TRUE(RscManager::RegisterFactory(&mRecorder)) << "already there";
    EXPECT_EQ(mRecorder.inits, 1);
    ASSERT_TRUE(RscManager::RegisterFactory(&other));
    EXPECT_EQ(mRecorder.shuts, 1);
    EXPECT_EQ(other.inits, 1);
    EXPECT_EQ(RscManager::FindFactory(kRecordedClass), &other);
    ASSERT_TRUE(RscManager::RegisterFactory(&low));
    EXPECT_FALSE(RscManager::RegisterFactory(&failing));
    EXPECT_EQ(RscManager::FindFactory(2), nullptr);
    EXPECT_FALSE(RscManager::RegisterFactory(nullptr));
    // Only kRecordedClass and class 1 add an entry: other took the place of mRecorder, and failing
    // did not get in.
    EXPECT_EQ(RscManager::GetNbFactories(), before + 2);
    // Strictly rising class UIDs show the table's order and also that no class has two entries.
    for (std::uint32_t i = 1; i < RscManager::GetNbFactories(); ++i) {
        EXPECT_LT(RscManager::GetFactory(i - 1)->GetClassUID(), RscManager::GetFactory(i)->GetClassUID());
    }
    EXPECT_EQ(RscManager::GetFactory(RscManager::GetNbFactories()), nullptr);
    EXPECT_EQ(RscManager::FindFactory(0), nullptr);
    // The others go before the test's factories do.
    RscManager::Shut();
}

namespace {

constexpr RscClassUID kLayerClass = 0x7A000001;
int gLayerFactories = 0;

// A layer's own kind: counts the factories alive.
class LayerFactory final : public RecordingFactory {
public:
    // Counting in constructor and destructor also covers a factory that was replaced and can no
    // longer be found by its class.
    explicit LayerFactory(const RscClassUID classUID) : RecordingFactory(classUID) { ++gLayerFactories; }
    ~LayerFactory() override { --gLayerFactories; }
};

RscFactory* MakeLayerFactory() {
    return ts::NewRscFactory<LayerFactory>(kLayerClass);
}
// A maker that returns null makes RegisterFactories report failure, but does not stop the makers
// after it.
RscFactory* MakeNothing() {
    return nullptr;
}

} // namespace

TEST_F(RscLoaderTest, ALayersListAddsItsKindsAndTheManagerOwnsThem) {
    const std::uint32_t before = RscManager::GetNbFactories();
    constexpr RscFactoryMaker kLayerKinds[] = {&MakeLayerFactory};
    ASSERT_TRUE(RscManager::RegisterFactories(kLayerKinds));
    EXPECT_EQ(RscManager::GetNbFactories(), before + 1);
    ASSERT_NE(RscManager::FindFactory(kLayerClass), nullptr);
    EXPECT_EQ(gLayerFactories, 1);

    tstest::ReportCapture capture;
    // The failing maker comes first to show that the list is still worked through: the second
    // maker runs, its factory takes over kLayerClass, and the overall result is false all the
    // same.
    constexpr RscFactoryMaker kFailing[] = {&MakeNothing, &MakeLayerFactory};
    EXPECT_FALSE(RscManager::RegisterFactories(kFailing)) << "one could not be made";
    EXPECT_NE(capture.Output().find("A resource factory cannot start !"), std::string::npos);
    EXPECT_EQ(gLayerFactories, 2) << "the second replaces the first, both are kept until Shut";
    EXPECT_EQ(RscManager::GetNbFactories(), before + 1);

    // Destroys the replaced factory along with the current one, taking the count from 2 to 0.
    // Factories that a test registers by address, such as mRecorder, are only shut and remain with
    // their owner.
    RscManager::Shut();
    EXPECT_EQ(gLayerFactories, 0);
    ASSERT_TRUE(RscManager::Init());
    EXPECT_EQ(RscManager::GetNbFactories(), ts::rsc::EngineFactories().size()) << "the engine's kinds only";
}
