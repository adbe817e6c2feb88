#include "ModelSource.h"

#include "rscpack/ModelWriters.h"

#include "core/TsCore_Math.h"
#include "model/RhSceneMdlImage.h"

#include <cstring>
#include <map>

namespace rscpack {

namespace {

using rh::mdl::SceneMdlEntry;

struct Node {
    SceneMdlEntry entry;
    std::string parent;
    int line;
};

// The local matrix that the location, rotation and scale make.
void ComposeMatrix(const ModelTransform& transform, float* const outMatrix) {
    const ts::math::Vec3 t(transform.location[0], transform.location[1], transform.location[2]);
    const ts::math::Quat q(transform.rotation[0], transform.rotation[1], transform.rotation[2], transform.rotation[3]);
    const ts::math::Vec3 s(transform.scale[0], transform.scale[1], transform.scale[2]);
    ts::math::Matrix m;
    ts::math::MatrixSetTRS(&m, &t, &q, &s);
    static_assert(sizeof(m) == 16 * sizeof(float));
    std::memcpy(outMatrix, &m, sizeof(m));
}

bool ReadNode(const SourceLine& line, Resource* const model, Node* const node, std::string* const error) {
    Fields fields(line);
    std::string word;
    std::string name;
    fields.Word(&word);
    if (!fields.Word(&name) || !fields.Word(&node->parent)) {
        *error = "node needs NAME PARENT";
        return false;
    }
    node->entry = {};
    node->entry.nameUID = ts::UIDFromName(name.c_str());
    node->line = line.number;
    ModelTransform transform;
    bool hasMatrix = false;
    for (std::string option; fields.Word(&option);) {
        bool known = false;
        if (!ReadTransformOption(option, fields, &transform, &known, error)) {
            return false;
        }
        std::string value;
        if (known) {
            continue;
        }
        if (option == "matrix") {
            hasMatrix = fields.Floats(node->entry.matrix, 16);
            if (!hasMatrix) {
                *error = "matrix needs 16 numbers";
                return false;
            }
        } else if ((option == "model" || option == "anim") && fields.Word(&value)) {
            (option == "model" ? node->entry.modelUID : node->entry.animUID) = Reference(value, model);
        } else {
            *error = "unknown or incomplete option " + option;
            return false;
        }
    }
    std::memcpy(node->entry.location, transform.location, sizeof(node->entry.location));
    std::memcpy(node->entry.rotation, transform.rotation, sizeof(node->entry.rotation));
    std::memcpy(node->entry.scale, transform.scale, sizeof(node->entry.scale));
    if (!hasMatrix) {
        ComposeMatrix(transform, node->entry.matrix);
    }
    return true;
}

} // namespace

bool MakeSceneMdl(const std::vector<SourceLine>& lines, Resource* const out, std::string* const error) {
    std::vector<Node> nodes;
    std::map<std::string, int> indices;
    for (const SourceLine& line : lines) {
        Node node;
        std::string reason;
        if (line.fields[0] != "node" || !ReadNode(line, out, &node, &reason)) {
            *error = LineError(line, line.fields[0] != "node" ? "expected node NAME PARENT [options]" : reason);
            return false;
        }
        if (!indices.emplace(line.fields[1], static_cast<int>(nodes.size())).second) {
            *error = LineError(line, "node " + line.fields[1] + " given twice");
            return false;
        }
        nodes.push_back(node);
    }
    out->classUID = rh::mdl::kSceneMdlClassUID;
    out->image.clear();
    for (Node& node : nodes) {
        node.entry.parent = -1;
        if (node.parent != "-") {
            const auto parent = indices.find(node.parent);
            if (parent == indices.end()) {
                *error = "line " + std::to_string(node.line) + ": no node named " + node.parent;
                return false;
            }
            node.entry.parent = parent->second;
        }
        AppendRecord(&out->image, node.entry);
    }
    if (out->image.empty()) {
        *error = "a scene needs nodes";
        return false;
    }
    return true;
}

bool ReadSceneMdl(const std::string& name, const std::string& sourcePath, Resource* const out,
                  std::string* const error) {
    return ReadModel(name, sourcePath, &MakeSceneMdl, out, error);
}

} // namespace rscpack
