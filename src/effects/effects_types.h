// The component and asset types of the effects subsystem, for the game's type registry.
#pragma once

namespace duorun {

class TypeRegistry;

// Registers every effects component and asset under the name content uses for it.
void RegisterEffectsTypes(TypeRegistry& types);

}  // namespace duorun
