#include "MatchCapture.h"

#include "arena/QD_SceneManager.h"
#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "data/QD_GameTables.h"

#include "body/RhBody.h"
#include "camera/RhCamera.h"
#include "engine2d/Engine2DTarsel.h"
#include "engine2d/Image2D.h"
#include "engine2d/Texture.h"

#include <cstring>

namespace {

FloorMatrix ToFloor(const ts::math::Matrix& iMatrix) {
    FloorMatrix matrix;
    std::memcpy(matrix.data(), iMatrix.m, sizeof(iMatrix.m));
    return matrix;
}

// The tables' resource names start with the archive's marker.
std::string ArchiveName(const char* const iResource) {
    return iResource[0] == '*' ? iResource + 1 : iResource;
}

} // namespace

MatchCapture::MatchCapture(Engine2DTarsel& ioEngine) : mEngine(ioEngine) {
    mEngine.setImageWatcher(onImageDrawn, this);
}

MatchCapture::~MatchCapture() {
    mEngine.setImageWatcher(nullptr, nullptr);
}

void MatchCapture::onImageDrawn(void* const iContext, const Image2D& iImage) {
    MatchCapture& capture = *static_cast<MatchCapture*>(iContext);
    const Texture& texture = *iImage.getTexture();
    const auto key = capture.mTextureKeys.try_emplace(&texture, std::uint32_t(capture.mTextureKeys.size())).first;
    capture.mDrawing.push_back({
        .left = iImage.getX(),
        .top = iImage.getY(),
        .width = iImage.getWidth(),
        .height = iImage.getHeight(),
        .textureKey = key->second,
        .textureWidth = texture.getTextureWidth(),
        .textureHeight = texture.getTextureHeight(),
    });
}

void MatchCapture::endFrame() {
    mLastFrame.swap(mDrawing);
    mDrawing.clear();
}

MatchFloorContent MatchCapture::getContent(const RhCamera& iCamera) const {
    const QD_SceneManager& scenes = QD_SceneManager::getSingleton();
    MatchFloorContent content;
    content.arena = ArchiveName(QD_ARENA_SCENES[scenes.get_arena()]);
    content.view = ToFloor(iCamera.GetView());
    content.projection = ToFloor(iCamera.GetProjection());
    for (const auto& [netid, avatar] : QD_AvatarManager::getSingleton().get_avatars()) {
        const RhBody* const body = scenes.get_body(int(avatar->get_player_index()));
        if (body != nullptr) {
            content.bodies.push_back(
                {ArchiveName(QD_BODY_MODELS[avatar->get_form()]), ToFloor(body->GetWorldMatrix())});
        }
    }
    content.images = mLastFrame;
    return content;
}
