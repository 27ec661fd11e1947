// TemplateIdentity: a key for "this template" in the selectors' records, taken from the
// template's handle, so it never aliases another object.
#pragma once

#include <cstdint>

#include "host/core/ref.h"

namespace duorun {

class GameObject;

inline std::uint64_t TemplateIdentity(const Ref<GameObject>& t) {
    const ObjectHandle h = t.Handle();
    return (static_cast<std::uint64_t>(h.index) << 32) | h.generation;
}

}  // namespace duorun
