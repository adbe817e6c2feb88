#pragma once
// The packer tool run as a child process by its tests, and the text sources they write for it.

#include <string>

void WriteText(const std::string& path, const std::string& text);
// The tool's exit code, its standard output and error appended to output; -1 when it cannot run.
int RunRscpack(const std::string& arguments, std::string* output);
