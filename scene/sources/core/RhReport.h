#pragma once
// The scene layer's reports that are not assertions (the convention is in scene/README.md): one
// line on the engine's debug console, never a message box.

namespace rh::report {

// Outside data the scene cannot use (a name without a resource, a bone or clip a model lacks);
// the caller's fallback follows.
void DataFault(const char* inFunction, const char* inText);
// A state the scene handles but someone should know about (bone groups in conflict).
void Warning(const char* inFunction, const char* inText);

} // namespace rh::report
