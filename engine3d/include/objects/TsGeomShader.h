#pragma once
// The geometry shaders: the display objects that draw surfaces and meshes, with one vertex and one
// pixel program that light, colour and texture the vertices and write a depth value to a second
// render target.

#include "TsShader.h"

class TsMesh;
class TsResource;
class TsSurface;

namespace TsGeomShader {

// The shader for the resource's class (mesh or surface); null for any other class or null.
TsShader* Create(TsResource* inResource);

} // namespace TsGeomShader

namespace TsGeomShader_Surf {

// Null for a null surface. The shader holds a reference of the surface.
TsShader* Create(TsSurface* inSurface);

} // namespace TsGeomShader_Surf

namespace TsGeomShader_Mesh {

// Null for a null mesh. The shader holds a reference of the mesh, one state per sub-mesh, and the
// sub-meshes' textures.
TsShader* Create(TsMesh* inMesh);

} // namespace TsGeomShader_Mesh
