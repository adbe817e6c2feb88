// The bitmap writer: pixel bytes and flags, masks, PNG files, drawn pictures and the used-size
// padding of 2D pictures.

#include "rscpack/BitmapSource.h"
#include "rscpack/Manifest.h"

#include "resources/TsBitmapImage.h"
#include "resources/TsRscImage.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>

namespace {

using ts::rsc::BitmapHeader;

BitmapHeader HeaderOf(const std::vector<std::uint8_t>& image) {
    BitmapHeader header;
    std::memcpy(&header, image.data(), sizeof(header));
    return header;
}

std::uint32_t PixelOf(const std::vector<std::uint8_t>& image, const std::size_t index) {
    std::uint32_t pixel;
    std::memcpy(&pixel, image.data() + sizeof(BitmapHeader) + index * 4, 4);
    return pixel;
}

std::vector<std::uint8_t> Image(const rscpack::BitmapSource& source) {
    std::vector<std::uint8_t> image;
    std::string error;
    EXPECT_TRUE(rscpack::WriteBitmapImage(source, &image, &error)) << error;
    return image;
}

rscpack::Resource FromManifestLine(const tstest::TempFolder& folder, const std::string& line, std::string* error) {
    std::ofstream(folder.Path("list.manifest")) << line << "\n";
    std::vector<rscpack::Resource> resources;
    if (!rscpack::ReadManifest(folder.Path("list.manifest"), &resources, error) || resources.size() != 1) {
        return {};
    }
    return resources[0];
}

} // namespace

TEST(BitmapWriterTest, PixelsAreStoredAsBGRABytesWithTheirFlags) {
    rscpack::BitmapSource opaque;
    opaque.width = 3;
    opaque.height = 2;
    opaque.pixels = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF000000};
    opaque.mipmaps = true;
    const std::vector<std::uint8_t> image = Image(opaque);
    ASSERT_EQ(image.size(), sizeof(BitmapHeader) + 3 * 2 * 4);
    EXPECT_TRUE(ts::rsc::CheckImageHeader(image.data(), std::uint32_t(image.size()), ts::rsc::kBitmapFormat));
    const BitmapHeader header = HeaderOf(image);
    EXPECT_EQ(header.width, 3);
    EXPECT_EQ(header.height, 2);
    EXPECT_EQ(header.format, ts::rsc::BITMAP_A8R8G8B8);
    EXPECT_EQ(header.flags, ts::rsc::BITMAP_MIPMAPS);
    const std::uint8_t* const first = image.data() + sizeof(BitmapHeader);
    EXPECT_EQ(first[0], 0x33);
    EXPECT_EQ(first[1], 0x22);
    EXPECT_EQ(first[2], 0x11);
    EXPECT_EQ(first[3], 0xFF);
    EXPECT_EQ(PixelOf(image, 4), 0xFFDDEEFFu);

    rscpack::BitmapSource translucent = opaque;
    translucent.mipmaps = false;
    translucent.pixels[5] = 0x80000000;
    EXPECT_EQ(HeaderOf(Image(translucent)).flags, ts::rsc::kBitmapClassAlpha << ts::rsc::kBitmapClassShift);
}

TEST(BitmapWriterTest, AMaskKeepsOneBitPerPixel) {
    rscpack::BitmapSource mask;
    mask.width = 9;
    mask.height = 3;
    mask.maskOnly = true;
    mask.pixels.assign(27, 0);
    for (const std::size_t set : {0, 8, 9, 26}) {
        mask.pixels[set] = 0xFF000000;
    }
    mask.pixels[10] = 0x7F000000;
    const std::vector<std::uint8_t> image = Image(mask);
    ASSERT_EQ(image.size(), sizeof(BitmapHeader) + 4);
    EXPECT_NE(HeaderOf(image).flags & ts::rsc::BITMAP_MASK_ONLY, 0);
    const std::uint8_t* const bits = image.data() + sizeof(BitmapHeader);
    EXPECT_EQ(bits[0], 0x01);
    EXPECT_EQ(bits[1], 0x03);
    EXPECT_EQ(bits[2], 0x00);
    EXPECT_EQ(bits[3], 0x04);
}

TEST(BitmapWriterTest, APngFileKeepsItsPixels) {
    tstest::TempFolder folder;
    const std::uint8_t rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 0};
    ASSERT_NE(stbi_write_png(folder.Path("four.png").c_str(), 2, 2, 4, rgba, 8), 0);
    std::ofstream(folder.Path("not.png")) << "text";
    std::string error;
    const rscpack::Resource resource = FromManifestLine(folder, "bitmap pictures/four.png four.png", &error);
    ASSERT_EQ(resource.classUID, ts::rsc::kBitmapFormat.classUID) << error;
    EXPECT_EQ(resource.name, "pictures\\four.png");
    EXPECT_EQ(PixelOf(resource.image, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelOf(resource.image, 1), 0x8000FF00u);
    EXPECT_EQ(PixelOf(resource.image, 3), 0x000A141Eu);
    EXPECT_EQ(HeaderOf(resource.image).flags, ts::rsc::kBitmapClassAlpha << ts::rsc::kBitmapClassShift);
    FromManifestLine(folder, "bitmap pictures/bad.png not.png", &error);
    EXPECT_NE(error.find("not.png"), std::string::npos) << error;
}

// The picture library may fail without giving a reason (an IDAT chunk 0xFFFFFFFF long) or with a
// reason left from an earlier picture; the packer gives its own.
TEST(BitmapWriterTest, APictureThatCannotBeDecodedIsRefusedWithTheFileNamed) {
    tstest::TempFolder folder;
    const std::string signature("\x89PNG\r\n\x1A\n", 8);
    // A 1x1 RGBA picture; nothing checks the CRC.
    const std::string header = std::string("\0\0\0\x0DIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 21) + "CRC.";
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"huge-idat.png", signature + header + std::string(4, '\xFF') + "IDATx"},
        {"text.png", "text"},
        {"empty.png", ""},
        {"cut.png", signature + header.substr(0, 10)},
    };
    for (const auto& c : cases) {
        std::ofstream(folder.Path(c.file), std::ios::binary) << c.bytes;
        std::string error;
        const rscpack::Resource resource =
            FromManifestLine(folder, std::string("bitmap pictures/bad.png ") + c.file, &error);
        EXPECT_TRUE(resource.image.empty()) << c.file;
        EXPECT_NE(error.find(std::string(c.file) + ": cannot decode the picture"), std::string::npos) << error;
    }
}

TEST(BitmapWriterTest, APictureWithAUsedSizeIsPaddedToPowersOfTwo) {
    tstest::TempFolder folder;
    std::ofstream(folder.Path("back.txt")) << "size 5 3\nfill 0xFF204060\n";
    std::string error;
    const rscpack::Resource resource = FromManifestLine(folder, "bitmap menu/back_0005_0003.png back.txt", &error);
    ASSERT_FALSE(resource.image.empty()) << error;
    const BitmapHeader header = HeaderOf(resource.image);
    EXPECT_EQ(header.width, 8);
    EXPECT_EQ(header.height, 4);
    EXPECT_EQ(PixelOf(resource.image, 4), 0xFF204060u);
    EXPECT_EQ(PixelOf(resource.image, 5), 0u);
    EXPECT_EQ(PixelOf(resource.image, 2 * 8 + 4), 0xFF204060u);
    EXPECT_EQ(PixelOf(resource.image, 3 * 8), 0u);

    FromManifestLine(folder, "bitmap menu/back_0006_0003.png back.txt", &error);
    EXPECT_NE(error.find("its name says 6x3"), std::string::npos) << error;

    struct Case {
        const char* name;
        bool has;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {"fond_0640_0480.png", true, 640, 480}, {"a\\b\\x_1024_0001.tga", true, 1024, 1},
        {"fond_640_0480.png", false, 0, 0},     {"_0640_0480.png", false, 0, 0},
        {"fond_06a0_0480.png", false, 0, 0},    {"fond.png", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        EXPECT_EQ(rscpack::UsedSizeOf(c.name, &width, &height), c.has) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

TEST(BitmapWriterTest, DrawnPicturesAndTheirErrors) {
    rscpack::BitmapSource picture;
    std::string error;
    ASSERT_TRUE(rscpack::ParseBitmapSource(
        rscpack::SplitSourceText("size 4 4\ngradient 0xFF000000 0xFF0000FF\ndisc 0x80FF0000\nmask\n"), ".", &picture,
        &error))
        << error;
    EXPECT_TRUE(picture.maskOnly);
    EXPECT_EQ(picture.pixels[0], 0xFF000000u);
    EXPECT_EQ(picture.pixels[12], 0xFF0000FFu);
    EXPECT_EQ(picture.pixels[5], 0x80FF0000u);
    ASSERT_TRUE(rscpack::ParseBitmapSource(rscpack::SplitSourceText("size 4 2\nchecker 2 0xFFFFFFFF 0xFF000000\n"), ".",
                                           &picture, &error));
    EXPECT_EQ(picture.pixels[1], 0xFFFFFFFFu);
    EXPECT_EQ(picture.pixels[2], 0xFF000000u);
    for (const char* const source : {"size 4\n", "size 4 4\nfill red\n", "size 4 4\nchecker 0 0xFF 0xFF\n",
                                     "size 4 4\nblur 2\n", "png missing.png\n", "size 70000 1\n"}) {
        EXPECT_FALSE(rscpack::ParseBitmapSource(rscpack::SplitSourceText(source), ".", &picture, &error)) << source;
        EXPECT_NE(error.find("line"), std::string::npos) << source << ": " << error;
    }
    rscpack::BitmapSource empty;
    std::vector<std::uint8_t> image;
    EXPECT_FALSE(rscpack::WriteBitmapImage(empty, &image, &error));
}
