/*
 * Builds a picture's archive entry in memory with the packer's own writer; a failed write fails
 * the test.
 */
#include "ArchivePictures.h"

#include "resources/TsRscImage.h"
#include "rscpack/BitmapSource.h"

#include <gtest/gtest.h>

rscpack::Resource Picture(const std::string& iName, const std::uint32_t iWidth, const std::uint32_t iHeight,
                          const bool iMaskOnly) {
    rscpack::BitmapSource source;
    source.width = iWidth;
    source.height = iHeight;
    source.pixels.assign(std::size_t(iWidth) * iHeight, 0xFF808080u);
    // Needs at least one pixel, so neither side may be zero.
    source.pixels[0] = 0x00000000u;
    source.maskOnly = iMaskOnly;
    std::uint32_t usedWidth = 0;
    std::uint32_t usedHeight = 0;
    // A name such as fond_0100_0060 carries its used size; 100 x 60 is then padded to 128 x 64.
    if (rscpack::UsedSizeOf(iName, &usedWidth, &usedHeight)) {
        source = rscpack::PadToPowersOfTwo(source);
    }
    rscpack::Resource resource;
    std::string error;
    EXPECT_TRUE(rscpack::WriteBitmapImage(source, &resource.image, &error)) << error;
    resource.name = rscpack::ArchiveName(iName);
    resource.classUID = ts::rsc::kBitmapFormat.classUID;
    return resource;
}
