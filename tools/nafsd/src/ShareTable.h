#pragma once
// The folders nafsd serves, one per share name, and the mapping of a client's path into one of
// them. A path may use '\' or '/' between its parts; it is refused when it is absolute, holds a
// ".." part, or ends up outside its share's folder once links are followed (a link at its end
// that leads nowhere included, since creating through it would write outside).

#include <filesystem>
#include <map>
#include <string>

namespace nafsd {

class ShareTable {
public:
    // False with a reason when the folder is not one, or the name is empty, too long or taken.
    bool Add(const std::string& name, const std::string& folder, std::string& error);
    // The file the path names in the share, or false with a reason.
    bool Resolve(const std::string& share, const std::string& path, std::filesystem::path& out,
                 std::string& error) const;
    // The entry itself the path names, its folder resolved but its last part not followed: what a
    // removal takes away (a link, not its target). The path must also Resolve.
    bool ResolveEntry(const std::string& share, const std::string& path, std::filesystem::path& out,
                      std::string& error) const;
    const std::map<std::string, std::filesystem::path>& Shares() const { return mShares; }

private:
    std::map<std::string, std::filesystem::path> mShares;
};

} // namespace nafsd
