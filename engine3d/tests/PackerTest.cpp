#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "core/TsLibC_Packer.h"
#include "enginetesting/CoreModules.h"

#include "testing/ReportCapture.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace ts::libc;

namespace {

using Bytes = std::vector<unsigned char>;

class PackerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mCore.Started());
        ASSERT_TRUE(InitPacker());
    }

    // The packed block, or empty when packing does not save space.
    static Bytes PackOf(const Bytes& source) {
        Bytes block(source.size() - 1);
        std::uint32_t size = 0;
        if (!Pack(source.data(), static_cast<std::uint32_t>(source.size()), block.data(), &size)) {
            return {};
        }
        block.resize(size);
        return block;
    }

    // Text-like bytes: words from a small vocabulary, so the stream has literals and matches.
    static Bytes Sample(const std::size_t size) {
        static const char* const kWords[] = {"mage ", "spell ", "arena ", "mana ", "life ", "fire ", "duel "};
        std::mt19937 random(7);
        Bytes bytes;
        while (bytes.size() < size) {
            const char* const word = kWords[random() % 7];
            bytes.insert(bytes.end(), word, word + std::strlen(word));
            if (random() % 5 == 0) {
                bytes.push_back(static_cast<unsigned char>(random()));
            }
        }
        bytes.resize(size);
        return bytes;
    }

    static Bytes Header(const std::uint32_t magic, const std::uint32_t storedSize) {
        Bytes header(8);
        std::memcpy(header.data(), &magic, 4);
        std::memcpy(header.data() + 4, &storedSize, 4);
        return header;
    }

    static bool UnpackInto(const Bytes& block, Bytes& out) {
        return Unpack(block.data(), static_cast<std::uint32_t>(block.size()), out.data());
    }

    const tstest::CoreModules mCore{tstest::CORE_MEM};
};

} // namespace

TEST_F(PackerTest, BlocksThatAreNotPackedAreRefusedSilently) {
    struct Case {
        const char* label;
        Bytes block;
    };
    Bytes shortBlock = Header(kPackedMagic, 100);
    Bytes wrongMagic = Header(0x50414B45, 100);
    wrongMagic.resize(16);
    Bytes smallStored = Header(kPackedMagic, 16);
    smallStored.resize(16);
    const Case cases[] = {
        {"8 bytes", shortBlock},
        {"wrong magic", wrongMagic},
        {"stored size not above the block size", smallStored},
    };
    tstest::ReportCapture capture;
    for (const Case& c : cases) {
        std::uint32_t unpacked = 1234;
        const auto size = static_cast<std::uint32_t>(c.block.size());
        EXPECT_FALSE(IsPacked(c.block.data(), size, &unpacked)) << c.label;
        EXPECT_EQ(unpacked, 1234u) << c.label;
        EXPECT_FALSE(CheckPacked(c.block.data(), size)) << c.label;
        Bytes out(200);
        EXPECT_FALSE(UnpackInto(c.block, out)) << c.label;
    }
    EXPECT_FALSE(IsPacked(nullptr, 100, nullptr));
    EXPECT_TRUE(capture.Boxes().empty());
}

TEST_F(PackerTest, ZerosPackIntoAHeaderedBlock) {
    const Bytes zeros(1000, 0);
    const Bytes block = PackOf(zeros);
    ASSERT_FALSE(block.empty());
    EXPECT_LT(block.size(), 100u);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "DKAP");
    std::uint32_t stored = 0;
    std::memcpy(&stored, block.data() + 4, 4);
    EXPECT_EQ(stored, 1000u);
    std::uint32_t unpacked = 0;
    EXPECT_TRUE(IsPacked(block.data(), static_cast<std::uint32_t>(block.size()), &unpacked));
    EXPECT_EQ(unpacked, 1000u);
}

TEST_F(PackerTest, DataThatDoesNotCompressIsLeftAlone) {
    std::mt19937 random(3);
    Bytes noise(4096);
    for (unsigned char& byte : noise) {
        byte = static_cast<unsigned char>(random());
    }
    Bytes dst(noise.size() - 1, 0xAB);
    std::uint32_t size = 77;
    EXPECT_FALSE(Pack(noise.data(), static_cast<std::uint32_t>(noise.size()), dst.data(), &size));
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(dst, Bytes(noise.size() - 1, 0xAB)) << "dst untouched";

    EXPECT_FALSE(Pack(nullptr, 10, dst.data(), &size));
    EXPECT_FALSE(Pack(noise.data(), 0, dst.data(), &size));
    EXPECT_FALSE(Pack(noise.data(), 10, nullptr, &size));
    EXPECT_FALSE(Pack(Bytes(8, 0).data(), 8, dst.data(), &size)) << "no block can be smaller than 8 bytes";
}

TEST_F(PackerTest, UnpackRestoresPackedBytesExactly) {
    for (const std::size_t size : {std::size_t{100}, std::size_t{65536}, std::size_t{1} << 20}) {
        const Bytes source = Sample(size);
        const Bytes block = PackOf(source);
        ASSERT_FALSE(block.empty()) << size;
        Bytes out(size + 16, 0xEE);
        ASSERT_TRUE(UnpackInto(block, out)) << size;
        EXPECT_TRUE(std::equal(source.begin(), source.end(), out.begin())) << size;
        EXPECT_EQ(out[size], 0xEE) << "nothing written past the stored size";
    }
}

// Packed blocks come from outside (archives): a bad one is logged and fails, every time, and
// never stops to ask the user.
TEST_F(PackerTest, CorruptBlocksFailWithTheirReasonLogged) {
    const Bytes source = Sample(4096);
    const Bytes block = PackOf(source);
    ASSERT_FALSE(block.empty());
    const auto withStoredSize = [&](const std::uint32_t stored) {
        Bytes changed = block;
        std::memcpy(changed.data() + 4, &stored, 4);
        return changed;
    };
    const auto withStream = [&](const Bytes& stream) {
        Bytes changed = Header(kPackedMagic, 2048); // within what 11 stream bytes can hold
        changed.insert(changed.end(), stream.begin(), stream.end());
        return changed;
    };
    Bytes truncated = block;
    truncated.resize(block.size() - 3);
    struct Case {
        const char* label;
        Bytes block;
        const char* reason;
    };
    const Case cases[] = {
        {"stored size above the stream's", withStoredSize(4097), "libc::Unpack: Incorrect outlen !"},
        {"stored size below the stream's", withStoredSize(4000), "libc::Unpack: Output overrun !"},
        {"truncated", truncated, "libc::Unpack: Input overrun !"},
        {"match before the start", withStream({0x18, 0xdb, 0x5c, 0x02, 0x1a, 0xfe, 0x43, 0xfb, 0xfa, 0xaa, 0x3a}),
         "libc::Unpack: Lookbehind overrun !"},
        {"stored size 0xFFFFFFFF", withStoredSize(0xFFFFFFFFu),
         "libc::Unpack: Unpacked size past what the stream can hold !"},
    };
    for (const Case& c : cases) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            tstest::ReportCapture capture;
            Bytes out(8192);
            EXPECT_FALSE(UnpackInto(c.block, out)) << c.label;
            EXPECT_NE(capture.Output().find(c.reason), std::string::npos) << c.label << "\n" << capture.Output();
            EXPECT_TRUE(capture.Boxes().empty()) << c.label;
            EXPECT_EQ(capture.Questions(), 0) << c.label;
        }
    }
}

TEST_F(PackerTest, NoBlockUnpacksToMoreThanTheRatioBound) {
    const Bytes zeros(1 << 20, 0);
    const Bytes block = PackOf(zeros);
    ASSERT_FALSE(block.empty());
    const auto size = static_cast<std::uint32_t>(block.size());
    EXPECT_LE(zeros.size(), MaxUnpackedBSize(size)) << "the best ratio LZO1X-1 reaches";
    EXPECT_EQ(MaxUnpackedBSize(size), std::uint64_t{size - kPackedHeaderBSize} * kMaxUnpackRatio);
    EXPECT_EQ(MaxUnpackedBSize(kPackedHeaderBSize), 0u);
}

TEST_F(PackerTest, TrailingBytesAreWarnedOnceAndIgnored) {
    const Bytes source = Sample(4096);
    Bytes block = PackOf(source);
    block.insert(block.end(), {1, 2, 3});
    tstest::ReportCapture capture;
    Bytes out(4096);
    EXPECT_TRUE(UnpackInto(block, out));
    EXPECT_EQ(out, source);
    EXPECT_TRUE(UnpackInto(block, out));
    ASSERT_EQ(capture.Boxes().size(), 1u);
    EXPECT_EQ(capture.Boxes()[0].text, "libc::Unpack: Input not consumed !");
    EXPECT_EQ(capture.Boxes()[0].caption, "Tarsel WARNING");
    EXPECT_EQ(capture.Questions(), 0);
}
