#pragma once
// A list of resource kinds: each entry makes the factory of one kind. Each layer lists its own kinds
// once and hands the list to RscManager::RegisterFactories at its start-up.

#include <span>

class RscFactory;

using RscFactoryMaker = RscFactory* (*)();
using RscFactoryList = std::span<const RscFactoryMaker>;

namespace ts::rsc {

// The engine's own kinds, in the order RscManager::Init registers them.
RscFactoryList EngineFactories();

} // namespace ts::rsc
