#include "resources/TsRscFactoryList.h"

#include "resources/TsAnim.h"
#include "resources/TsBitmap.h"
#include "resources/TsMesh.h"
#include "resources/TsMorphAnim.h"
#include "resources/TsMorphTarget.h"
#include "resources/TsSkelAnim.h"
#include "resources/TsSkeleton.h"
#include "resources/TsSound.h"
#include "resources/TsUID.h"

namespace ts::rsc {

namespace {

constexpr RscFactoryMaker kEngineFactories[] = {
    &TsAnim::CreateFactory,        &TsSkelAnim::CreateFactory,  &TsSkeleton::CreateFactory,
    &TsMorphTarget::CreateFactory, &TsMorphAnim::CreateFactory, &TsMesh::CreateFactory,
    &TsBitmap::CreateFactory,      &TsSound::CreateFactory,     &TsUID::CreateFactory,
};

} // namespace

RscFactoryList EngineFactories() {
    return kEngineFactories;
}

} // namespace ts::rsc
