// Material: how a renderer draws its mesh or sprite: the name of the shader and the shader's
// colour properties. Code reads and writes the colours by property number (shader_property.h);
// content names them ("colors": {"_BaseColor": [1, 0.5, 0, 1]}). A material is an asset that
// many renderers share; a renderer that changes its colours works on its own copy (see
// Renderer::GetMaterial).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "host/core/asset.h"
#include "host/core/math.h"

namespace duorun {

class Material : public Asset {
public:
    // The shader a new material uses: lit, with fog, coloured by "_BaseColor" (or "_Color").
    static constexpr const char* kDefaultShader = "Lit";

    Material() = default;

    const std::string& Shader() const { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    // The colour of property `id` / transparent black (0, 0, 0, 0) when the material has none.
    Color GetColor(std::int32_t id) const;
    // Sets property `id`, adding it when new; an id that no name stands for changes nothing.
    void SetColor(std::int32_t id, const Color& color);
    bool HasColor(std::int32_t id) const;
    // The same by name.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& color);

    // The colour a shader draws with: "_BaseColor" when set, else "_Color" when set, else
    // white.
    Color MainColor() const;
    // Every colour property by name, in name order.
    const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }

    // Fields: shader, colors.
    void Reflect(Fields& fields) override;

private:
    std::string shader_ = kDefaultShader;
    std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace duorun
