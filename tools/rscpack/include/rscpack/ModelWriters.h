#pragma once
// The scene layer's model images (scene/sources/model/*Image.h and font/RhFontRecord.h) from text
// sources. Resources are named by their archive names; each one a body, geometry or camera model
// names becomes a dependency of the model, so that loading the model loads them too.
//
//   bodymdl:   skeleton NAME; anim NAME (skeletal animations, in order); geom GEOMMDL-NAME
//              [bone BONE-NAME] [at TX TY TZ] [rot QX QY QZ QW] [scale SX SY SZ] [anim NAME]
//   geommdl:   mesh NAME; morphtarget NAME; morphanim NAME
//   scenemdl:  node NAME PARENT [model NAME] [at ...] [rot ...] [scale ...] [matrix M00..M33]
//              [anim NAME]; PARENT is another node's name or '-'; without matrix, the local
//              matrix is made from the location, rotation and scale
//   cameramdl: fov RADIANS; aspect A; near N; far F; controller K ANIM-NAME (K from 0 to 7)
//   lightmdl:  color R G B; intensity I; first A B; second A B
//   fontmdl:   font HEADER LINE-HEIGHT BASELINE IMAGE-WIDTH IMAGE-HEIGHT; glyph CODE X Y W H
//              X-OFFSET Y-OFFSET ADVANCE (ADVANCE above 0)

#include "Archive.h"
#include "SourceText.h"

#include <string>
#include <vector>

namespace rscpack {

// Each fills the image, the class and the dependencies of the resource; false, with the reason.
bool MakeBodyMdl(const std::vector<SourceLine>& lines, Resource* out, std::string* error);
bool MakeGeometryMdl(const std::vector<SourceLine>& lines, Resource* out, std::string* error);
bool MakeSceneMdl(const std::vector<SourceLine>& lines, Resource* out, std::string* error);
bool MakeCameraMdl(const std::vector<SourceLine>& lines, Resource* out, std::string* error);
bool MakeLightMdl(const std::vector<SourceLine>& lines, Resource* out, std::string* error);
bool MakeFontMdl(const std::vector<SourceLine>& lines, Resource* out, std::string* error);

// The manifest's kinds "bodymdl", "geommdl", "scenemdl", "cameramdl", "lightmdl", "fontmdl".
bool ReadBodyMdl(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);
bool ReadGeometryMdl(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);
bool ReadSceneMdl(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);
bool ReadCameraMdl(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);
bool ReadLightMdl(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);
bool ReadFontMdl(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);

} // namespace rscpack
