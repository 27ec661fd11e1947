// Renderer: the base of every component that draws its object (a mesh, a skinned mesh, a
// sprite, a trail, particles) with a material. It holds the shared material set in content and,
// from the first call of GetMaterial() on, the renderer's own copy of it, which is what it then
// draws with: changing that copy changes this renderer only. The component's enabled flag says
// whether it draws.
#pragma once

#include "host/core/asset.h"
#include "host/core/component.h"
#include "host/render/material.h"

namespace duorun {

class Renderer : public Component {
public:
    bool IsVisible() const { return Enabled(); }

    // The material set in content, shared with other renderers / null when none is set.
    const AssetRef<Material>& SharedMaterial() const { return sharedMaterial_; }
    // Sets the shared material; the renderer's own copy, if any, is dropped.
    void SetSharedMaterial(AssetRef<Material> material);

    // The renderer's own material: made on the first call as a copy of the shared material (a
    // default material when none is set), named after it with " (Instance)", and kept from then
    // on. Never null.
    const AssetRef<Material>& GetMaterial();
    bool HasMaterialInstance() const { return instance_ != nullptr; }
    // What the renderer draws with: its own material once made, else the shared one / null
    // when it has neither.
    const AssetRef<Material>& DrawnMaterial() const {
        return instance_ ? instance_ : sharedMaterial_;
    }

    // Fields: sharedMaterial (an asset name). The own copy is not content: copies of the object
    // start from the shared material.
    void Reflect(Fields& fields) override;

protected:
    Renderer() = default;

private:
    AssetRef<Material> sharedMaterial_;
    // the renderer's own copy / null until GetMaterial() is first called
    AssetRef<Material> instance_;
};

}  // namespace duorun
