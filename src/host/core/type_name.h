// Type names: the names under which content refers to component and asset types, recorded once
// per C++ type for the whole program, so that any instance can say what it is called, attached to
// a world or not. The type registry (host/content/type_registry.h) records every name it is given.
#pragma once

#include <string_view>
#include <typeinfo>

namespace duorun {

// Records `name` for `type`. A later, different name for the same type replaces it.
void RecordTypeName(const std::type_info& type, std::string_view name);

// The name recorded for `type` / empty when none was.
std::string_view RecordedTypeName(const std::type_info& type);

}  // namespace duorun
