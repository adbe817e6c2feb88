#include "core/TsCore_Mem.h"
#include "core/TsCore_Net.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "kernel/TskNafs_Address.h"
#include "kernel/TskNafs_Protocol.h"

#include <gtest/gtest.h>

#include <string>

using ts::nafs::Address;

namespace {

class NafsAddressTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mCore.Started());
        ASSERT_TRUE(ts::net::GetHostAddr("localhost", 0, mThisMachine));
    }

    const tstest::CoreModules mCore{tstest::CORE_MEM | tstest::CORE_NET};
    char mThisMachine[ts::net::ADDR_TEXT_SIZE] = {};
};

} // namespace

TEST_F(NafsAddressTest, EmptyFieldsTakeTheDefaults) {
    Address address{};
    char path[Address::kPathSize];
    ASSERT_TRUE(address.Parse(",,,,data/a.bin", path, sizeof(path)));
    EXPECT_STREQ(address.host, mThisMachine) << "this machine, by its own first address";
    EXPECT_EQ(address.port, 4816);
    EXPECT_STREQ(address.share, "public");
    EXPECT_STREQ(address.name, "");
    EXPECT_STREQ(path, "data/a.bin");

    ASSERT_TRUE(address.Parse("127.0.0.1,5000,art,me,data\\b,c.bin", path, sizeof(path)));
    EXPECT_STREQ(address.host, mThisMachine);
    EXPECT_EQ(address.port, 5000);
    EXPECT_STREQ(address.share, "art");
    EXPECT_STREQ(address.name, "me");
    EXPECT_STREQ(path, "data\\b,c.bin") << "the path keeps its commas";
}

TEST_F(NafsAddressTest, FieldsAreBoundedAndCannotBreakACommand) {
    const std::string field63(63, 'f');
    const std::string field64(64, 'f');
    const std::string path255(255, 'p');
    const std::string path256(256, 'p');
    const std::pair<std::string, bool> cases[] = {
        {",,,,", false},
        {",,,data/a.bin", false},
        {",,," + field63 + "," + path255, true},
        {",," + field63 + ",," + "a", true},
        {",," + field64 + ",,a", false},
        {",,," + field64 + ",a", false},
        {field64 + ",,,,a", false},
        {",,,," + path256, false},
        {",0,,,a", false},
        {",65536,,,a", false},
        {",12a,,,a", false},
        {",123456,,,a", false},
        {",,,,a\";rmfile \"public\" \"\" \"b", false},
        {",,pub\"lic,,a", false},
        {",,,na;me,a", false},
        {",,,,a\tb", false},
    };
    for (const auto& [text, accepted] : cases) {
        Address address{};
        char path[Address::kPathSize] = {};
        EXPECT_EQ(address.Parse(text.c_str(), path, sizeof(path)), accepted) << text;
    }
    Address address{};
    address.port = 77;
    char small[8];
    EXPECT_FALSE(address.Parse(",,,,abcdefgh", small, sizeof(small))) << "the path must fit its buffer";
    EXPECT_EQ(address.port, 77) << "a refused path leaves the address as it was";
    EXPECT_TRUE(address.Parse(",,,,abcdefg", small, sizeof(small)));
}

TEST(NafsProtocolTest, HexBytesAndNumbers) {
    for (int value = 0; value < 256; ++value) {
        char text[2];
        ts::nafs::EncodeHexByte(text, static_cast<std::uint8_t>(value));
        std::uint8_t back = 0;
        ASSERT_TRUE(ts::nafs::DecodeHexByte(text[0], text[1], &back));
        EXPECT_EQ(back, value);
        EXPECT_FALSE(text[0] >= 'A' && text[0] <= 'F') << "lower case";
    }
    std::uint8_t byte = 0;
    EXPECT_TRUE(ts::nafs::DecodeHexByte('A', 'f', &byte));
    EXPECT_EQ(byte, 0xAF);
    for (const char bad : {'g', ' ', '"', '\0', 'x'}) {
        EXPECT_FALSE(ts::nafs::DecodeHexByte(bad, '0', &byte)) << bad;
        EXPECT_FALSE(ts::nafs::DecodeHexByte('0', bad, &byte)) << bad;
    }

    const std::pair<const char*, bool> numbers[] = {
        {"0x0", true}, {"0xffffffff\"", true}, {"0x100000000", false}, {"0x", false}, {"12", false}, {"0xg", false},
    };
    for (const auto& [text, accepted] : numbers) {
        std::uint32_t value = 0;
        const char* end = nullptr;
        EXPECT_EQ(ts::nafs::ParseHexNumber(text, &value, &end), accepted) << text;
    }

    std::uint32_t length = 0;
    EXPECT_TRUE(ts::nafs::ParseReplyLength("0x001b done", &length));
    EXPECT_EQ(length, 0x1Bu);
    EXPECT_FALSE(ts::nafs::ParseReplyLength("0x01b done", &length));
    EXPECT_FALSE(ts::nafs::ParseReplyLength("001b d", &length));
}
