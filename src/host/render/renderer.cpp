/*
 * Keeps the shared material and the renderer's own copy in step: setting the first drops the
 * second, and the next GetMaterial() call makes a new one.
 */
#include "host/render/renderer.h"

#include "host/core/reflect.h"

namespace duorun {

void Renderer::SetSharedMaterial(AssetRef<Material> material) {
    sharedMaterial_ = std::move(material);
    instance_.reset();
}

const AssetRef<Material>& Renderer::GetMaterial() {
    if (!instance_) {
        // GetMaterial() returns a reference to this member, so a caller that keeps the reference
        // finds it null after SetSharedMaterial().
        instance_ = sharedMaterial_ ? std::make_shared<Material>(*sharedMaterial_)
                                    : std::make_shared<Material>();
        instance_->SetName((sharedMaterial_ ? sharedMaterial_->Name() : std::string("Default")) +
                           " (Instance)");
    }
    return instance_;
}

void Renderer::Reflect(Fields& f) {
    Component::Reflect(f);
    f("sharedMaterial", sharedMaterial_);
}

}  // namespace duorun
