/*
 * Loads a projectile's text file into a QD_SpellDescription, one line at a time. load builds the
 * path from a table row, drops the lines it cannot use and hands each remaining key and value to
 * apply. apply looks the key up in one table per kind of value and writes the field through a
 * member pointer, or through a setter for texts. A number that does not parse is reported and its
 * line skipped, while an unknown anchor or agent type throws and ends the load. The fields are
 * written as the lines come, so a load that throws halfway leaves the earlier lines applied.
 */
#include "QD_SpellDescription.h"

#include "data/QD_DataReport.h"
#include "data/QD_GameTables.h"
#include "data/QD_TextFields.h"
#include "data/QD_TextFile.h"
#include "data/QD_TextNumber.h"

#include "KR_Exception.h"

#include "core/TsCore_Math.h"

#include <string>

namespace {

// The longest line load accepts: 1023 characters pass, 1024 do not. The report text in load spells
// the number out, so the two must change together.
constexpr std::size_t kMaxLineLength = 1023;
// Stands apart from indices counted from 0. apply does not check the range of a bone, so a file
// can also write -1 itself.
constexpr int kNoBone = -1;

const ts::math::Vec3 kZero(0.0f, 0.0f, 0.0f);
// Here the scalar part comes last. The other constructor, used in apply, takes an angle first and
// then the axis.
const ts::math::Quat kIdentity(0.0f, 0.0f, 0.0f, 1.0f);

// Cuts the text without a report when it is too long: with a size of 32, a text of 40 characters
// keeps its first 31 and the terminator lands at index 31. size must be at least 1, since size - 1
// would wrap around at 0. text must not point into target, because copy does not allow overlapping
// ranges.
void CopyText(char* const target, const std::size_t size, const std::string_view text) {
    const std::size_t length = text.copy(target, size - 1);
    // string_view::copy writes no terminator, and the getters hand these arrays out as C strings.
    target[length] = '\0';
}

void ReportLine(const char* const path, const int lineNumber, const char* const reason) {
    std::string text = path;
    text += ", line " + std::to_string(lineNumber) + ": " + reason;
    QD_report_data_error("QD_SpellDescription::load", text);
}

// "%f, %f, %f" or "%f, %f, %f, %f": false unless every number is there and nothing else.
bool ParseNumbers(const std::string_view value, float* const numbers, const std::size_t count) {
    // Room for the largest count in use, the four numbers of a rotation; a greater count would run
    // past the array.
    std::string_view fields[4];
    if (!split_fields(value, fields, count)) {
        return false;
    }
    // Numbers before a bad one are already stored when this fails: "1, x, 3" leaves 1 in
    // numbers[0]. The caller must therefore use the array only after true.
    for (std::size_t i = 0; i < count; ++i) {
        if (!parse_text_float(fields[i], numbers[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// The empty braces fill the text arrays with zero bytes, so the getters return valid empty strings
// before anything is set. The scales start at zero and not at one, so a file without a scale key
// leaves that scale at 0, 0, 0.
QD_SpellDescription::QD_SpellDescription()
    : mProjectileIndex(QD_NO_PROJECTILE), mName{}, mTCreation(0.0f), mTSource(0.0f), mSource(QD_ANCHOR_WORLD),
      mSourceBone(kNoBone), mSourceOffset(kZero), mSourceVelocity(kZero), mSourceRot(kIdentity), mSourceScale(kZero),
      mTtl(0.0f), mTarget(QD_ANCHOR_WORLD), mTargetBone(kNoBone), mTargetOffset(kZero), mTargetVelocity(kZero),
      mTargetRot(kIdentity), mTargetScale(kZero), mMesh{}, mMeshAnimFile{}, mMeshAnim{}, mMeshPosition(kZero),
      mMeshRot(kIdentity), mMeshScale(kZero), mAgentType(QD_AGENT_NONE), mAgentName{}, mAgentPosition(kZero),
      mAgentRot(kIdentity), mAgentScale(kZero) {}

// In this and the other text setters sizeof gives the full array size only because the member is
// an array; for a pointer it would give the size of the pointer.
void QD_SpellDescription::set_name(const std::string_view name) {
    CopyText(mName, sizeof(mName), name);
}

void QD_SpellDescription::set_mesh(const std::string_view mesh) {
    CopyText(mMesh, sizeof(mMesh), mesh);
}

// This array has the size of the mesh name, 128, so a file name keeps up to 127 characters, while
// the animation name in set_meshanim keeps 63.
void QD_SpellDescription::set_meshanimfile(const std::string_view file) {
    CopyText(mMeshAnimFile, sizeof(mMeshAnimFile), file);
}

void QD_SpellDescription::set_meshanim(const std::string_view animation) {
    CopyText(mMeshAnim, sizeof(mMeshAnim), animation);
}

void QD_SpellDescription::set_agent_name(const std::string_view name) {
    CopyText(mAgentName, sizeof(mAgentName), name);
}

// Failure comes only as an exception; the return value is true whenever there is one. The index is
// checked before it selects a table row and before any field changes.
bool QD_SpellDescription::load(const int projectileIndex) {
    if (projectileIndex < 0 || projectileIndex >= QD_PROJECTILE_COUNT) {
        KR_THROW("QD_SpellDescription : unable to load projectile informations !");
    }
    const std::string path =
        std::string("DefaultClasses\\DefaultSpells\\Projectiles\\") + QD_PROJECTILES[projectileIndex] + ".txt";
    QD_TextFile file(path.c_str());
    if (!file.is_open()) {
        QD_report_data_error("QD_SpellDescription::load", "Error: cannot open " + path);
        KR_THROW("QD_SpellDescription : unable to load projectile informations !");
    }
    std::string line;
    // The increment also runs after continue, so skipped lines count and a reported number matches
    // the line's place in the file.
    for (int lineNumber = 1; file.read_line(line); ++lineNumber) {
        if (line.size() > kMaxLineLength) {
            ReportLine(path.c_str(), lineNumber, "longer than 1023 characters, skipped");
            continue;
        }
        // These are views and own no text, so they are used up by apply before the next read_line
        // overwrites line.
        std::string_view key;
        std::string_view value;
        // compare stops at the end of a line shorter than two characters, so a single "/" is no
        // comment and no error. A comment must start in the first column. Lines that do not split
        // at a colon are passed over without a report.
        if (line.empty() || line.compare(0, 2, "//") == 0 || !split_at_colon(line, key, value)) {
            continue;
        }
        apply(key, value, path.c_str(), lineNumber);
    }
    // Set last, so that when apply throws, the description still names the kind it held before.
    mProjectileIndex = projectileIndex;
    return true;
}

// Keys are compared exactly, case included. The first match returns, and a key found nowhere is
// ignored without a report. When a file gives a key twice, the later line wins.
void QD_SpellDescription::apply(const std::string_view key, const std::string_view value, const char* const path,
                                const int lineNumber) {
    using ts::math::Quat;
    using ts::math::Vec3;
    // Holds a setter instead of a field, so that texts from a file get the same length cut as
    // texts set by code.
    struct TextKey {
        std::string_view key;
        void (QD_SpellDescription::*set)(std::string_view);
    };
    // The tables are static and shared by all objects. That works because a member pointer names a
    // field of the class, not of one object; it is bound to this when used. A new key needs just a
    // new row.
    static const TextKey kTextKeys[] = {{"name", &QD_SpellDescription::set_name},
                                        {"mesh", &QD_SpellDescription::set_mesh},
                                        {"meshanimfile", &QD_SpellDescription::set_meshanimfile},
                                        {"meshanim", &QD_SpellDescription::set_meshanim},
                                        {"agent_name", &QD_SpellDescription::set_agent_name}};
    struct FloatKey {
        std::string_view key;
        float QD_SpellDescription::*field;
    };
    static const FloatKey kFloatKeys[] = {{"tcreation", &QD_SpellDescription::mTCreation},
                                          {"tsource", &QD_SpellDescription::mTSource},
                                          {"ttl", &QD_SpellDescription::mTtl}};
    struct IntKey {
        std::string_view key;
        int QD_SpellDescription::*field;
    };
    static const IntKey kBoneKeys[] = {{"sourcebone", &QD_SpellDescription::mSourceBone},
                                       {"targetbone", &QD_SpellDescription::mTargetBone}};
    struct VectorKey {
        std::string_view key;
        Vec3 QD_SpellDescription::*field;
    };
    static const VectorKey kVectorKeys[] = {{"sourceoffset", &QD_SpellDescription::mSourceOffset},
                                            {"sourcevelocity", &QD_SpellDescription::mSourceVelocity},
                                            {"sourcescale", &QD_SpellDescription::mSourceScale},
                                            {"targetoffset", &QD_SpellDescription::mTargetOffset},
                                            {"targetvelocity", &QD_SpellDescription::mTargetVelocity},
                                            {"targetscale", &QD_SpellDescription::mTargetScale},
                                            {"meshposition", &QD_SpellDescription::mMeshPosition},
                                            {"meshscale", &QD_SpellDescription::mMeshScale},
                                            {"agentposition", &QD_SpellDescription::mAgentPosition},
                                            {"agentscale", &QD_SpellDescription::mAgentScale}};
    struct RotationKey {
        std::string_view key;
        Quat QD_SpellDescription::*field;
    };
    static const RotationKey kRotationKeys[] = {{"sourcerot", &QD_SpellDescription::mSourceRot},
                                                {"targetrot", &QD_SpellDescription::mTargetRot},
                                                {"meshrot", &QD_SpellDescription::mMeshRot},
                                                {"agentrot", &QD_SpellDescription::mAgentRot}};

    for (const TextKey& entry : kTextKeys) {
        if (key == entry.key) {
            (this->*entry.set)(value);
            return;
        }
    }
    for (const FloatKey& entry : kFloatKeys) {
        if (key == entry.key) {
            // Parsed into a local first, so the field keeps its old value when the parse fails.
            float number = 0.0f;
            if (parse_text_float(value, number)) {
                this->*entry.field = number;
            } else {
                ReportLine(path, lineNumber, "the value is not a number, the line is skipped");
            }
            return;
        }
    }
    for (const IntKey& entry : kBoneKeys) {
        if (key == entry.key) {
            int bone = 0;
            if (parse_text_int(value, bone)) {
                this->*entry.field = bone;
            } else {
                ReportLine(path, lineNumber, "the value is not a bone index, the line is skipped");
            }
            return;
        }
    }
    for (const VectorKey& entry : kVectorKeys) {
        if (key == entry.key) {
            float numbers[3];
            if (ParseNumbers(value, numbers, 3)) {
                this->*entry.field = Vec3(numbers[0], numbers[1], numbers[2]);
            } else {
                ReportLine(path, lineNumber, "the value is not three numbers, the line is skipped");
            }
            return;
        }
    }
    for (const RotationKey& entry : kRotationKeys) {
        if (key == entry.key) {
            float numbers[4];
            if (ParseNumbers(value, numbers, 4)) {
                // The file gives the axis first and the angle last, and the constructor wants the
                // angle first: "0, 1, 0, 90" becomes Quat(90, Vec3(0, 1, 0)).
                this->*entry.field = Quat(numbers[3], Vec3(numbers[0], numbers[1], numbers[2]));
            } else {
                ReportLine(path, lineNumber, "the value is not an axis and an angle, the line is skipped");
            }
            return;
        }
    }
    // word_index gives the place in the list, which is stored as the anchor, so the words must
    // keep the order of QD_ProjectileAnchor: "OPPONENT" is third and gives 2. Both keys accept the
    // same three words, and -1 marks a word not in the list.
    if (key == "source" || key == "target") {
        const int anchor = word_index(value, {"WORLD", "SELF", "OPPONENT"}, -1);
        if (anchor < 0) {
            KR_THROW(key == "source"
                         ? "QD_SpellDescription : unable to set projectile source (!WORLD && !SELF && !OPPONENT) !"
                         : "QD_SpellDescription : unable to set projectile target (!SELF && !OPPONENT) !");
        }
        (key == "source" ? mSource : mTarget) = anchor;
    } else if (key == "agent_type") {
        // The order must match QD_AgentType in the same way: "EMITTER_POINT" gives 1.
        const int type = word_index(value, {"NONE", "EMITTER_POINT"}, -1);
        if (type < 0) {
            KR_THROW("QD_SpellDescription : unable to set agent type (!NONE && !EMITTER_POINT) !");
        }
        mAgentType = type;
    }
}
