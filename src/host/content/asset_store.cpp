/*
 * Keeps each asset in a name map for lookup and in a vector for insertion order, which Add and
 * Remove change together. Templates are not stored here: each query walks the roots of the
 * template scene and skips those awaiting destruction.
 */
#include "host/content/asset_store.h"

#include <algorithm>

#include "host/core/world.h"

namespace duorun {

bool AssetStore::Add(AssetRef<Asset> asset) {
    if (!asset || asset->Name().empty() || byName_.contains(asset->Name())) return false;
    byName_.emplace(asset->Name(), asset);
    assets_.push_back(std::move(asset));
    return true;
}

bool AssetStore::Remove(std::string_view name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) return false;
    // Has to come before the map erase, which would destroy the handle being compared against.
    std::erase(assets_, it->second);
    byName_.erase(it);
    return true;
}

GameObject* AssetStore::FindTemplate(std::string_view name) const {
    for (const auto& root : world_->TemplateScene().Roots())
        if (root->Name() == name && !root->IsDestroyRequested()) return root.get();
    return nullptr;
}

std::vector<GameObject*> AssetStore::Templates() const {
    std::vector<GameObject*> out;
    for (const auto& root : world_->TemplateScene().Roots())
        if (!root->IsDestroyRequested()) out.push_back(root.get());
    return out;
}

}  // namespace duorun
