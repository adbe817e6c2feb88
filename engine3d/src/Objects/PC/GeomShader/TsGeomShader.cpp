/*
 * Picks the geometry shader for a resource by its class UID, casting to mesh or surface only after
 * the match; null and other classes give null.
 */
#include "objects/TsGeomShader.h"

#include "resources/TsMesh.h"
#include "resources/TsSurface.h"

namespace TsGeomShader {

TsShader* Create(TsResource* const inResource) {
    if (inResource == nullptr) {
        return nullptr;
    }
    switch (inResource->GetClassUID()) {
    case TsMesh::kClassUID:
        return TsGeomShader_Mesh::Create(static_cast<TsMesh*>(inResource));
    case TsSurface::kClassUID:
        return TsGeomShader_Surf::Create(static_cast<TsSurface*>(inResource));
    default:
        return nullptr;
    }
}

} // namespace TsGeomShader
