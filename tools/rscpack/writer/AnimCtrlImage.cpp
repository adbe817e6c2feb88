/*
 * Lays out animation controllers and their notes in an image under construction, each function
 * returning the offset where its data starts. A controller is a header followed directly by its
 * keys, all of one stride, and for stepwise rotations by a table of absolute rotations as well.
 * Notes are an array of fixed-size entries with their names behind it.
 */
#include "AnimCtrlImage.h"

#include "core/TsCore_Math.h"
#include "resources/TsAnimNote.h"

namespace rscpack {

namespace {

using ts::math::Quat;

// The key as the engine reads it: the source's values, a normalised quaternion, or an
// axis-angle step padded to its size.
std::vector<float> ImageKey(const CtrlSource& ctrl, const std::vector<float>& key) {
    std::vector<float> out = key;
    // key[0] is the time, and the four values after it are the quaternion.
    if (ctrl.channel == ts::anim::CHANNEL_ROT && ctrl.linear) {
        Quat q = {key[1], key[2], key[3], key[4]};
        ts::math::QuatNormalize(&q, &q);
        out = {key[0], q.x, q.y, q.z, q.w};
    }
    out.resize(ts::anim::KeyFloats(ctrl.channel, ctrl.linear), 0.0f);
    return out;
}

// Each key's absolute rotation: the first key's step, then each step applied after the last.
std::vector<Quat> AbsoluteRotations(const CtrlSource& ctrl) {
    std::vector<Quat> rotations;
    Quat previous;
    // Starting from the identity makes the first absolute rotation equal to the first key's own
    // step.
    ts::math::QuatIdentity(&previous);
    for (const std::vector<float>& key : ctrl.keys) {
        const ts::math::Vec3 axis = {key[1], key[2], key[3]};
        Quat step;
        ts::math::QuatRotationAxis(&step, &axis, key[4]);
        Quat rotation;
        ts::math::QuatMultiply(&rotation, &step, &previous);
        rotations.push_back(rotation);
        previous = rotation;
    }
    return rotations;
}

} // namespace

std::uint32_t AppendCtrl(ImageBuilder& image, const CtrlSource& ctrl) {
    TsAnimCtrl header = {};
    // ctrl needs at least one key, as front and back are undefined on an empty list. The time
    // range is taken from the first and last keys, so they must be in time order.
    header.bT = ctrl.keys.front()[0];
    header.eT = ctrl.keys.back()[0];
    header.mode = ctrl.mode;
    const std::uint8_t linearCode = ts::anim::LinearCode(ctrl.channel);
    header.interpolation = ctrl.linear ? linearCode : static_cast<std::uint8_t>(linearCode + 1);
    header.stride = static_cast<std::uint8_t>(ts::anim::KeyFloats(ctrl.channel, ctrl.linear));
    header.keyCpt = static_cast<std::int32_t>(ctrl.keys.size());
    const std::uint32_t offset = image.Append(&header, 1, 4);
    for (const std::vector<float>& key : ctrl.keys) {
        image.Append(ImageKey(ctrl, key));
    }
    if (ctrl.channel == ts::anim::CHANNEL_ROT && !ctrl.linear) {
        image.Append(AbsoluteRotations(ctrl));
    }
    return offset;
}

std::uint32_t AppendNotes(ImageBuilder& image, const std::vector<NoteSource>& notes) {
    if (notes.empty()) {
        return 0;
    }
    // Reserves all entries first to keep the array unbroken, since AppendText puts each name
    // behind it. An entry can be filled only once its name's offset is known.
    const std::uint32_t offset = image.Append(std::vector<TsAnimNote>(notes.size()), 4);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const TsAnimNote note = {notes[i].time, 0, image.AppendText(notes[i].name)};
        image.Put(offset + i * sizeof(TsAnimNote), note);
    }
    // Names have any length, so this brings the image back to a 4-byte boundary.
    image.Align(4);
    return offset;
}

} // namespace rscpack
