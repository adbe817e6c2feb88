#pragma once
// An archive bitmap made by the packer's own writer, under its archive name; a sized name
// (name_WWWW_HHHH.png) is padded to powers of two as the packer pads it.

#include "rscpack/Archive.h"
#include "rscpack/BitmapSource.h"

#include <string>

rscpack::Resource PictureResource(const std::string& iName, rscpack::BitmapSource iSource);
