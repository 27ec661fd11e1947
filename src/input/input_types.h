// The content names of the input components.
#pragma once

namespace duorun {

class TypeRegistry;

// Registers InputPanel and InputManager under those names. Registering twice does nothing more.
void RegisterInputTypes(TypeRegistry& types);

}  // namespace duorun
