#pragma once
// A message box shown by a process of its own, so that the program can still end while it is up:
// a box shown in the calling process holds it until a person answers.
//
// The command (the program and its leading arguments) is started with four more arguments: the
// calling process's id, the box's type in decimal, the caption and the text, both as the program
// holds them (Latin-1). It answers with the pressed button's number in decimal on its output. It
// runs as the leader of a process group of its own, which is ended whole.

#include "win32/Types.h"

#include <optional>

namespace win32 {

// The answer given; 0 when the process ends without one of the box's answers; the unanswered box's
// answer as soon as the program is asked to end (the process is ended then). Empty when the
// process cannot start.
std::optional<int> AskInOwnProcess(const char* const* command, const char* text, const char* caption, UINT type);

} // namespace win32
