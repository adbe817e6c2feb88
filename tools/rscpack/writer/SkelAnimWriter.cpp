/*
 * Turns the text records of a skeletal animation into a binary image. ReadSkelAnim hands
 * MakeSkelAnimImageFromSource to ReadTextResource, which calls it with the split lines;
 * ParseSkelAnim then gathers a SkelAnimSource and MakeSkelAnimImage checks and packs it. The
 * source groups keys by track, while the image wants a row of all tracks per key, so packing
 * transposes them. The first row is stored whole and the rows are passed on to AppendDeltaTable.
 * Record order matters in one place: a key belongs to the last track named before it.
 */
#include "rscpack/SkelAnimWriter.h"

#include "AnimCtrlImage.h"
#include "DeltaEncoder.h"

#include "core/TsCore_Math.h"
#include "resources/TsRscImage.h"
#include "resources/TsSkelAnimImage.h"

#include <algorithm>

namespace rscpack {

namespace {

using ts::math::Quat;
using ts::math::Vec3;

// Only these three spellings are accepted, so "rt" fails like any other text. On failure *out is
// left as it was.
bool ParseFlags(const std::string& field, std::uint8_t* out) {
    if (field == "t") {
        *out = ts::rsc::TRACK_TRANSLATION;
    } else if (field == "r") {
        *out = ts::rsc::TRACK_ROTATION;
    } else if (field == "tr") {
        *out = ts::rsc::TRACK_TRANSLATION | ts::rsc::TRACK_ROTATION;
    } else {
        return false;
    }
    return true;
}

// The flags of the track decide how many numbers the line must hold: 3 for t, 4 for r and 7 for
// tr. They must therefore be set before the first key is parsed.
bool ParseKey(const SourceLine& line, SkelAnimTrack* ioTrack, std::string* error) {
    const bool translation = (ioTrack->flags & ts::rsc::TRACK_TRANSLATION) != 0;
    const bool rotation = (ioTrack->flags & ts::rsc::TRACK_ROTATION) != 0;
    float values[7];
    if (!ParseFloats(line, 1, (translation ? 3 : 0) + (rotation ? 4 : 0), values, error)) {
        return false;
    }
    if (translation) {
        ioTrack->translations.push_back({values[0], values[1], values[2]});
    }
    if (rotation) {
        // Translation comes first on the line, so for tr the rotation is values[3] to values[6],
        // and for r alone it is values[0] to values[3].
        const float* const q = values + (translation ? 3 : 0);
        ioTrack->rotations.push_back({q[0], q[1], q[2], q[3]});
    }
    return true;
}

bool ParseValue(const SourceLine& line, float* out, std::string* error) {
    if (line.fields.size() != 2 || !ParseFloat(line.fields[1], out)) {
        *error = LineError(line, "expected " + line.fields[0] + " VALUE");
        return false;
    }
    return true;
}

// Normalised, each on the side of the one before so that the deltas stay small.
bool ContinuousRotations(const SkelAnimTrack& track, std::vector<Quat>* out, std::string* error) {
    out->clear();
    for (const Quat& source : track.rotations) {
        // Normalising divides by the length, which a zero quaternion does not have.
        if (ts::math::QuatLengthSq(&source) == 0.0f) {
            *error = "track " + track.bone + ": zero rotation";
            return false;
        }
        Quat q;
        ts::math::QuatNormalize(&q, &source);
        // q and -q are the same rotation, so the sign is free to choose. After (0, 0, 0, 1) a key
        // of (0, 0, 0, -1) has a dot product of -1 and is flipped, which leaves no change between
        // the two keys instead of a jump of 2 in w.
        if (!out->empty() && ts::math::QuatDot(&q, &out->back()) < 0.0f) {
            q = {-q.x, -q.y, -q.z, -q.w};
        }
        out->push_back(q);
    }
    return true;
}

} // namespace

// Fills a local source and moves it to *out only once every line has parsed, so a failure leaves
// *out alone. Each line must have at least one field, as SplitSourceText guarantees. A repeated
// rate, start or end replaces the earlier one.
bool ParseSkelAnim(const std::vector<SourceLine>& lines, SkelAnimSource* out, std::string* error) {
    SkelAnimSource source;
    for (const SourceLine& line : lines) {
        const std::string& keyword = line.fields[0];
        bool parsed = false;
        if (keyword == "rate") {
            parsed = ParseValue(line, &source.rate, error);
        } else if (keyword == "start") {
            parsed = ParseValue(line, &source.start, error);
        } else if (keyword == "end") {
            float end = 0.0f;
            parsed = ParseValue(line, &end, error);
            // Assigning marks the end as given; without an end record MakeSkelAnimImage works it
            // out from the key count.
            source.end = end;
        } else if (keyword == "track") {
            SkelAnimTrack track;
            parsed = line.fields.size() == 3 && ParseFlags(line.fields[2], &track.flags);
            if (!parsed) {
                *error = LineError(line, "expected track BONE-NAME t|r|tr");
            }
            // A malformed line may have no second field, so the name is read only after the field
            // count has been checked.
            track.bone = parsed ? line.fields[1] : "";
            source.tracks.push_back(std::move(track));
        } else if (keyword == "key" && !source.tracks.empty()) {
            parsed = ParseKey(line, &source.tracks.back(), error);
        } else if (keyword == "note") {
            NoteSource note;
            parsed = ParseNote(line, &note, error);
            source.notes.push_back(note);
        } else {
            *error = LineError(line, keyword == "key" ? "a key before any track" : "unknown record " + keyword);
        }
        if (!parsed) {
            return false;
        }
    }
    *out = std::move(source);
    return true;
}

bool MakeSkelAnimImage(const SkelAnimSource& source, std::vector<std::uint8_t>* out, std::string* error) {
    // Written as a negated comparison so that NaN is refused too. The rate is a divisor in the end
    // time below.
    if (!(source.rate > 0.0f)) {
        *error = "a skeletal animation needs a rate above 0";
        return false;
    }
    const std::size_t tracks = source.tracks.size();
    // The first track sets the key count for all. The larger of its two lists is taken because a
    // track with one channel leaves the other list empty: 0 translations and 20 rotations give 20
    // keys.
    const std::size_t keys =
        tracks != 0 ? std::max(source.tracks[0].translations.size(), source.tracks[0].rotations.size()) : 0;
    std::vector<RscUID> uids;
    std::vector<std::uint8_t> flags;
    // One row per key, with 3 or 4 floats for each track in track order.
    std::vector<std::vector<float>> translations(keys, std::vector<float>(3 * tracks, 0.0f));
    std::vector<std::vector<float>> rotations(keys, std::vector<float>(4 * tracks, 0.0f));
    bool anyTranslation = false;
    bool anyRotation = false;
    for (std::size_t i = 0; i < tracks; ++i) {
        const SkelAnimTrack& track = source.tracks[i];
        const bool translation = (track.flags & ts::rsc::TRACK_TRANSLATION) != 0;
        const bool rotation = (track.flags & ts::rsc::TRACK_ROTATION) != 0;
        std::vector<Quat> continuous;
        // A channel the track does not have must be empty, and one it has must hold exactly keys
        // entries. This makes the indexing by k below valid.
        if (keys == 0 || track.translations.size() != (translation ? keys : 0) ||
            track.rotations.size() != (rotation ? keys : 0)) {
            *error = "track " + track.bone + ": every track needs the same number of keys, one at least";
            return false;
        }
        if (!ContinuousRotations(track, &continuous, error)) {
            return false;
        }
        for (std::size_t k = 0; k < keys; ++k) {
            // A missing channel still takes its place in the row, filled with a zero translation
            // or the identity rotation, so that the offsets 3 * i and 4 * i hold for every track.
            const Vec3 t = translation ? track.translations[k] : Vec3(0, 0, 0);
            const Quat q = rotation ? continuous[k] : Quat(0, 0, 0, 1);
            // Track 2 lands in floats 6 to 8 of the translation row and 8 to 11 of the rotation
            // row.
            std::copy_n(&t.x, 3, translations[k].begin() + 3 * i);
            std::copy_n(&q.x, 4, rotations[k].begin() + 4 * i);
        }
        anyTranslation = anyTranslation || translation;
        anyRotation = anyRotation || rotation;
        uids.push_back(ts::UIDFromName(track.bone.c_str()));
        flags.push_back(track.flags);
    }

    ImageBuilder image(sizeof(ts::rsc::SkelAnimHeader));
    ts::rsc::SkelAnimHeader header = {};
    header.tag = ts::rsc::kSkelAnimFormat.tag;
    header.variant = ts::rsc::kSkelAnimFormat.variant;
    header.trackCount = static_cast<std::uint32_t>(tracks);
    header.keyCount = static_cast<std::uint32_t>(keys);
    header.startTime = source.start;
    // N keys span N - 1 intervals: 31 keys at a rate of 30 from time 0 end at 1.0, and a single
    // key ends where it starts.
    header.endTime = source.end.value_or(source.start + static_cast<float>(keys > 0 ? keys - 1 : 0) / source.rate);
    header.keyRate = source.rate;
    // Without tracks there is no row 0 to read, and these offsets keep the 0 from the header's
    // initialisation.
    if (tracks != 0) {
        header.trackUIDsOffset = image.Append(uids);
        header.trackFlagsOffset = image.Append(flags);
        header.baseTranslationsOffset = image.Append(translations[0], 4);
        header.baseRotationsOffset = image.Append(rotations[0], 4);
    }
    // An offset of 0 means no table, which cannot be mistaken for a real one because the header
    // occupies the start of the image. The base rows are written even when no track uses the
    // channel.
    header.translationDeltasOffset = anyTranslation ? AppendDeltaTable(image, translations) : 0;
    header.rotationDeltasOffset = anyRotation ? AppendDeltaTable(image, rotations) : 0;
    header.noteCount = static_cast<std::uint32_t>(source.notes.size());
    header.notesOffset = AppendNotes(image, source.notes);
    image.Align(4);
    // The header goes in last, into the space reserved by the constructor, because its offsets are
    // known only after the appends.
    image.Put(0, header);
    *out = image.Take();
    return true;
}

bool MakeSkelAnimImageFromSource(const std::vector<SourceLine>& lines, std::vector<std::uint8_t>* out,
                                 std::string* error) {
    SkelAnimSource source;
    return ParseSkelAnim(lines, &source, error) && MakeSkelAnimImage(source, out, error);
}

bool ReadSkelAnim(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error) {
    return ReadTextResource(name, sourcePath, ts::rsc::kSkelAnimFormat.classUID, &MakeSkelAnimImageFromSource, out,
                            error);
}

} // namespace rscpack
