#include "PictureResource.h"

#include "resources/TsRscImage.h"

#include <gtest/gtest.h>

rscpack::Resource PictureResource(const std::string& iName, rscpack::BitmapSource iSource) {
    std::uint32_t usedWidth = 0;
    std::uint32_t usedHeight = 0;
    if (rscpack::UsedSizeOf(iName, &usedWidth, &usedHeight)) {
        iSource = rscpack::PadToPowersOfTwo(iSource);
    }
    rscpack::Resource resource;
    std::string error;
    EXPECT_TRUE(rscpack::WriteBitmapImage(iSource, &resource.image, &error)) << error;
    resource.name = rscpack::ArchiveName(iName);
    resource.classUID = ts::rsc::kBitmapFormat.classUID;
    return resource;
}
