// Manifest lines: quoted fields and the faults of a line.

#include "rscpack/Manifest.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

// Each ofstream here is a temporary that closes at the end of its statement, so the files are
// complete before ReadManifest opens them. In the third field the quotes enclose dep= together
// with its value, so quoting covers a whole option and not just file names.
TEST(ManifestTest, QuotedFieldsHoldBlanks) {
    const tstest::TempFolder folder;
    std::ofstream(folder.Path("my font.fnt")) << "glyphs";
    std::ofstream(folder.Path("list.manifest"))
        << "raw \"Fonts\\Arial Narrow 32.fnt\"\t\"my font.fnt\" \"dep=a b.txt\"\n"
        << "raw \"a b.txt\" \"my font.fnt\"\n";
    std::vector<rscpack::Resource> resources;
    std::string error;
    ASSERT_TRUE(rscpack::ReadManifest(folder.Path("list.manifest"), &resources, &error)) << error;
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].name, "Fonts\\Arial Narrow 32.fnt");
    EXPECT_EQ(std::string(resources[0].image.begin(), resources[0].image.end()), "glyphs");
    EXPECT_EQ(resources[0].dependencies, std::vector<std::string>{"a b.txt"});
    EXPECT_EQ(resources[1].name, "a b.txt");
}

TEST(ManifestTest, MalformedLinesNameTheirFault) {
    // Each case is the sole line of its manifest, hence the :1: in each reason. In the first, the
    // missing closing quote swallows source.fnt as well; in the second the quote closes, but the
    // next character is neither a blank nor the line's end.
    const std::pair<const char*, const char*> cases[] = {
        {"raw \"Fonts\\a.fnt source.fnt", "list.manifest:1: unterminated quote"},
        {"raw \"Fonts\\a.fnt\"source.fnt", "list.manifest:1: expected a blank after a quoted field"},
        {"raw \"Fonts\\a.fnt\"", "list.manifest:1: expected KIND ARCHIVE-NAME SOURCE-FILE"},
        {"font a.fnt a.fnt", "list.manifest:1: unknown kind font"},
    };
    for (const auto& [line, reason] : cases) {
        SCOPED_TRACE(line);
        const tstest::TempFolder folder;
        std::ofstream(folder.Path("list.manifest")) << line << "\n";
        std::vector<rscpack::Resource> resources;
        std::string error;
        EXPECT_FALSE(rscpack::ReadManifest(folder.Path("list.manifest"), &resources, &error));
        // A search, not an equality, lets the folder's path stand before list.manifest.
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}
