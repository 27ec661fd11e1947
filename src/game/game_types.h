// The component and asset types of the shipped game, under the names content uses for them.
// Call once per world before loading content or instantiating templates:
//
//   RegisterGameTypes(world.Get<TypeRegistry>());
//
// Registering again does nothing.
#pragma once

namespace duorun {

class TypeRegistry;

void RegisterGameTypes(TypeRegistry& types);

}  // namespace duorun
