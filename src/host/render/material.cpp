/*
 * Keeps a material's colours in one map keyed by name. The overloads taking a property number turn
 * it into its name and look that up, so both ways of access see the same values.
 */
#include "host/render/material.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/render/shader_property.h"

namespace duorun {

DUORUN_REGISTER_ASSET(Material)

Color Material::GetColor(std::int32_t id) const {
    return GetColor(ShaderProperty::NameOf(id));
}

void Material::SetColor(std::int32_t id, const Color& color) {
    SetColor(ShaderProperty::NameOf(id), color);
}

bool Material::HasColor(std::int32_t id) const {
    const std::string_view name = ShaderProperty::NameOf(id);
    return !name.empty() && colors_.find(name) != colors_.end();
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::Clear() : it->second;
}

// An empty name is refused, which also covers numbers without a name. Only a new property builds a
// std::string; overwriting finds its entry through the string_view.
void Material::SetColor(std::string_view name, const Color& color) {
    if (name.empty()) return;
    if (auto it = colors_.find(name); it != colors_.end()) {
        it->second = color;
        return;
    }
    colors_.emplace(std::string(name), color);
}

// Presence decides, not value: a transparent "_BaseColor" still wins over "_Color".
Color Material::MainColor() const {
    if (auto it = colors_.find("_BaseColor"); it != colors_.end()) return it->second;
    if (auto it = colors_.find("_Color"); it != colors_.end()) return it->second;
    return Color::White();
}

void Material::Reflect(Fields& f) {
    f("shader", shader_);
    f("colors", colors_);
}

}  // namespace duorun
