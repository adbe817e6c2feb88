#pragma once
// The engine binding started from an archive that the packer tool's writers build in a
// temporary working folder, under an application whose base folder the test chooses. The
// archive can be altered after the build, to stand for archives the tool refuses to make.

#include "SceneEngineFixture.h"

#include "TestApplication.h"

#include "rscpack/Archive.h"
#include "system/SystemTarsel.h"
#include "testing/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

class BindingApplication : public TestApplication {
public:
    void setBasePath(const char* const iPath) { mBasePath = iPath; }
};

class BindingTest : public SceneEngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Raw resources named so, each holding its own name, and the other resources given.
    static rscpack::Archive Build(const std::vector<std::string>& inNames,
                                  std::vector<rscpack::Resource> inOthers = {});
    // Replaces a name of the archive's name table by another of the same length.
    static void RenameInTable(rscpack::Archive& ioArchive, const std::string& inFrom, const std::string& inTo);
    // Gives the name table another class, so the archive seems to have none.
    static void HideTable(rscpack::Archive& ioArchive);
    // Writes the archive into the working folder and runs the binding's static start.
    int Start(const rscpack::Archive& inArchive);
    // Starts, with the system manager, on a copy of the game data's archive.
    void StartOnGameData();
    // Start, which must succeed, and the system manager.
    void StartWith(const std::vector<std::string>& inNames, std::vector<rscpack::Resource> inOthers = {});

    tstest::TempFolder mFolder;
    std::string mOldFolder;
    BindingApplication mApplication;
    std::unique_ptr<SystemTarsel> mSystem;
};
