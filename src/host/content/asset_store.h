// AssetStore: the world's shared, read-mostly records (settings, skins, pop-up settings, ...),
// each under a unique name, handed out by handle (AssetRef<T>), and the index of its
// templates: the root objects of the world's TemplateScene(), by name.
//
//   auto settings = world.Get<AssetStore>().Find<GameSettings>("DefaultSettings");
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/asset.h"

namespace duorun {

class GameObject;
class World;

class AssetStore {
public:
    explicit AssetStore(World& world) : world_(&world) {}

    // Adds an asset under its name. False, and nothing changes, when the asset is null, its
    // name is empty or another asset has that name.
    bool Add(AssetRef<Asset> asset);
    // A new asset of type T under `name` / null when the name is empty or taken.
    template <class T>
    AssetRef<T> Create(std::string name) {
        auto asset = std::make_shared<T>();
        asset->SetName(std::move(name));
        return Add(asset) ? asset : nullptr;
    }
    // Drops the store's handle; holders of other handles keep the asset.
    bool Remove(std::string_view name);

    // The asset of that name if it is a T / null.
    template <class T = Asset>
    AssetRef<T> Find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
    // Every asset that is a T, in the order they were added.
    template <class T>
    std::vector<AssetRef<T>> FindAll() const {
        std::vector<AssetRef<T>> out;
        for (const auto& asset : assets_)
            if (auto typed = std::dynamic_pointer_cast<T>(asset)) out.push_back(std::move(typed));
        return out;
    }
    // Every asset, in the order they were added.
    const std::vector<AssetRef<Asset>>& Assets() const { return assets_; }
    std::size_t Count() const { return assets_.size(); }

    // The first template (root of the template scene) with that name / null.
    GameObject* FindTemplate(std::string_view name) const;
    std::vector<GameObject*> Templates() const;

private:
    World* world_;
    std::vector<AssetRef<Asset>> assets_;
    std::map<std::string, AssetRef<Asset>, std::less<>> byName_;
};

}  // namespace duorun
