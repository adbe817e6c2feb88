#include "ShareTable.h"

#include "Request.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace nafsd {

namespace {

// Whether path lies strictly below folder, part by part.
bool IsBelow(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// The client's path as a relative path without "..", or false with a reason.
bool RelativePath(const std::string& path, fs::path& out, std::string& error) {
    std::string spelled = path;
    std::replace(spelled.begin(), spelled.end(), '\\', '/');
    const fs::path relative(spelled);
    if (spelled.empty() || relative.is_absolute() || relative.has_root_path()) {
        error = "the path is empty or absolute";
        return false;
    }
    for (const fs::path& part : relative) {
        if (part == "..") {
            error = "the path climbs out of its share";
            return false;
        }
    }
    out = relative;
    return true;
}

} // namespace

bool ShareTable::Add(const std::string& name, const std::string& folder, std::string& error) {
    if (name.empty() || name.size() >= kMaxFieldLength || mShares.count(name) != 0) {
        error = "share name \"" + name + "\" is empty, too long or given twice";
        return false;
    }
    std::error_code failure;
    const fs::path root = fs::canonical(folder, failure);
    if (failure || !fs::is_directory(root)) {
        error = "\"" + folder + "\" is not a folder";
        return false;
    }
    mShares.emplace(name, root);
    return true;
}

bool ShareTable::Resolve(const std::string& share, const std::string& path, fs::path& out, std::string& error) const {
    const auto found = mShares.find(share);
    if (found == mShares.end()) {
        error = "no share \"" + share + "\"";
        return false;
    }
    fs::path relative;
    if (!RelativePath(path, relative, error)) {
        return false;
    }
    const fs::path& root = found->second;
    std::error_code failure;
    const fs::path resolved = fs::weakly_canonical(root / relative, failure);
    if (failure || !IsBelow(resolved, root) || fs::is_symlink(fs::symlink_status(resolved, failure))) {
        error = "the path leads out of its share";
        return false;
    }
    out = resolved;
    return true;
}

bool ShareTable::ResolveEntry(const std::string& share, const std::string& path, fs::path& out,
                              std::string& error) const {
    fs::path target;
    fs::path relative;
    if (!Resolve(share, path, target, error) || !RelativePath(path, relative, error)) {
        return false;
    }
    const fs::path& root = mShares.find(share)->second;
    const fs::path lexical = (root / relative).lexically_normal();
    std::error_code failure;
    const fs::path folder = fs::weakly_canonical(lexical.parent_path(), failure);
    if (failure || lexical.filename().empty() || (folder != root && !IsBelow(folder, root))) {
        error = "the path leads out of its share";
        return false;
    }
    out = folder / lexical.filename();
    return true;
}

} // namespace nafsd
