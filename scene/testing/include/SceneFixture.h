#pragma once
// The engine services the scene layer runs on, started for one test and stopped after it: the
// parameter table, memory, math, runtime helpers, files, the resource manager, the display manager
// over the real device on SDL's offscreen driver (a main window of kWidth x kHeight pixels) and the
// sound manager on the virtual output. Resources come from archives made by the packer's writers
// in a temporary folder.

#include "enginetesting/CoreModules.h"
#include "kernel/TsInterface.h"
#include "rscpack/Archive.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class TsFrameClear;

class SceneTest : public testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 32;
    // A unit quad facing +z (clockwise seen from the front), lit, colour C white: the lit colour is
    // the light's.
    static constexpr const char* kLitUnitQuad = "lit\n"
                                                "v -0.5 0.5 0 n 0 0 1\n"
                                                "v 0.5 0.5 0 n 0 0 1\n"
                                                "v -0.5 -0.5 0 n 0 0 1\n"
                                                "v 0.5 -0.5 0 n 0 0 1\n"
                                                "submesh\n"
                                                "colors 0x000000 0x000000 0xFFFFFF 0x000000\n"
                                                "state 0x07 0 0.5 0\n"
                                                "tri 0 1 2\ntri 2 1 3\n";

    // Opens a display frame over the whole window and queues the clear in session 0.
    static void BeginClearedFrame(TsFrameClear* inClear);

    void SetUp() override;
    void TearDown() override;

public:
    // Resources made by the packer's writers from their text sources.
    static rscpack::Resource AnimResource(const std::string& name, const std::string& source);
    static rscpack::Resource MeshResource(const std::string& name, const std::string& source);

protected:
    // Writes the archive of the resources (plus the root marker), opens it and loads everything.
    void OpenAndLoad(std::vector<rscpack::Resource> resources);
    // Holds the instance until the services stop: a resource stays loaded while it has one.
    void Keep(TsInterface* inInstance);

private:
    tstest::TempFolder mFolder;
    std::vector<TsInterface*> mKept;
    const tstest::CoreModules mCore{tstest::CORE_MEM | tstest::CORE_LIBC | tstest::CORE_MATH | tstest::CORE_FILE};
};

// The same services with the model factories and the loader, over archives read from manifest
// lines and their text sources.
class SceneModelTest : public SceneTest {
public:
    // A source file of the archive: its path in the folder and its text.
    using SourceFile = std::pair<std::string, std::string>;

protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the sources, reads the manifest lines with the packer's reader, then opens and loads
    // the archive as OpenAndLoad does.
    void OpenAndLoadManifest(const std::vector<SourceFile>& sources, const std::string& manifest);

private:
    tstest::TempFolder mSources;
};
