#pragma once
// The packer tool's commands; each returns the process exit code.

#include <string>
#include <vector>

namespace rscpack {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

int BuildCommand(const std::vector<std::string>& manifestPaths, const std::string& outFolder);
int ListCommand(const std::string& tocPath);
int VerifyCommand(const std::string& tocPath);

} // namespace rscpack
