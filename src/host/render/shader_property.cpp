/*
 * Numbers shader property names in the order they are first asked for, and maps the numbers back.
 * The static calls go to the current world's table, so apart from the well-known names a number
 * means nothing in another world.
 */
#include "host/render/shader_property.h"

#include "host/core/world.h"

namespace duorun {

ShaderPropertyTable::ShaderPropertyTable() {
    // in the order of the numbers in ShaderProperty
    for (const char* name : {"_Color", "_BaseColor", "_EmissionColor", "_TopColor", "_BottomColor"})
        ToId(name);
}

std::int32_t ShaderPropertyTable::ToId(std::string_view name) {
    if (name.empty()) return -1;
    if (auto it = ids_.find(name); it != ids_.end()) return it->second;
    // The next number is the count so far, read before the name is appended. After the five
    // well-known names the first new one gets 5, and asking again returns 5.
    const auto id = static_cast<std::int32_t>(names_.size());
    names_.emplace_back(name);
    ids_.emplace(std::string(name), id);
    return id;
}

std::string_view ShaderPropertyTable::NameOf(std::int32_t id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= names_.size()) return {};
    // The view points into names_; adding a new name can move the strings, so copy the text to
    // keep it longer.
    return names_[static_cast<std::size_t>(id)];
}

std::int32_t ShaderProperty::PropertyToID(std::string_view name) {
    World* world = World::Current();
    return world ? world->Get<ShaderPropertyTable>().ToId(name) : -1;
}

std::string_view ShaderProperty::NameOf(std::int32_t id) {
    World* world = World::Current();
    return world ? world->Get<ShaderPropertyTable>().NameOf(id) : std::string_view();
}

}  // namespace duorun
