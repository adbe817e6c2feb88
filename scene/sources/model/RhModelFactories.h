#pragma once
// The factories of the six model kinds. The scene core creates and registers them at start-up;
// the resource manager uses them but does not own them.

namespace rh::model {

// Creates the factories in the order body, camera, light, geometry, scene, font, each registered
// with the resource manager right after it is made; false when one cannot be made or registered
// (those before it stay registered). Nothing more when they exist already.
bool RegisterFactories();
// Deletes the factories; call once the resource manager is shut, since it keeps their addresses.
void DeleteFactories();

} // namespace rh::model
