/*
 * Maps component and asset types to their descriptions, by name and by C++ type. Registering
 * functions gather in one process-wide catalogue through TypeCatalogue::Add, and each TypeRegistry
 * runs them while it is constructed, which fills its lists and the lookup maps that point into
 * them. Bind uses the component descriptions to connect an event to a method given by name.
 */
#include "host/content/type_registry.h"

#include "host/core/transform.h"

namespace duorun {
namespace {

// A local static is built on first use, so Add works from the static initialisers of other source
// files, whatever order they run in.
std::vector<TypeCatalogue::Entry>& CatalogueEntries() {
    static std::vector<TypeCatalogue::Entry> entries;
    return entries;
}

}  // namespace

bool TypeCatalogue::Add(Entry entry) {
    CatalogueEntries().push_back(entry);
    return true;
}

// Reaches only the entries added so far. An entry must not call Add while it runs, since growing
// the vector would break this loop.
void TypeCatalogue::RegisterAll(TypeRegistry& types) {
    for (Entry entry : CatalogueEntries()) entry(types);
}

const MethodInfo* ComponentTypeInfo::FindMethod(std::string_view method) const {
    for (const MethodInfo& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

// Transform goes in before the catalogue runs, so an entry that claims its name for another type
// throws.
TypeRegistry::TypeRegistry() {
    ComponentTypeInfo transform;
    transform.name = "Transform";
    transform.type = &typeid(Transform);
    AddComponent(std::move(transform));
    TypeCatalogue::RegisterAll(*this);
}

// Name and type must pair one to one. The same pair again returns the stored description and drops
// the new one, its methods included; a name or type already in another pair throws before anything
// is stored. `info.type` must not be null.
ComponentTypeInfo& TypeRegistry::AddComponent(ComponentTypeInfo info) {
    auto byName = componentsByName_.find(info.name);
    auto byType = componentsByType_.find(std::type_index(*info.type));
    if (byName != componentsByName_.end() && byType != componentsByType_.end() &&
        byName->second == byType->second) {
        return *byName->second;
    }
    if (byName != componentsByName_.end())
        throw std::logic_error("the component type name \"" + info.name + "\" is taken");
    if (byType != componentsByType_.end())
        throw std::logic_error("the component type \"" + info.name +
                               "\" is registered already as \"" + byType->second->name + "\"");
    // The maps point at the stored element, so it must keep its address as the list grows. `info`
    // is moved from here, so the keys come from `stored`.
    ComponentTypeInfo& stored = components_.emplace_back(std::move(info));
    componentsByName_.emplace(stored.name, &stored);
    componentsByType_.emplace(std::type_index(*stored.type), &stored);
    return stored;
}

void TypeRegistry::AddAsset(AssetTypeInfo info) {
    auto byName = assetsByName_.find(info.name);
    auto byType = assetsByType_.find(std::type_index(*info.type));
    if (byName != assetsByName_.end() && byType != assetsByType_.end() &&
        byName->second == byType->second) {
        return;
    }
    if (byName != assetsByName_.end())
        throw std::logic_error("the asset type name \"" + info.name + "\" is taken");
    if (byType != assetsByType_.end())
        throw std::logic_error("the asset type \"" + info.name + "\" is registered already as \"" +
                               byType->second->name + "\"");
    AssetTypeInfo& stored = assets_.emplace_back(std::move(info));
    assetsByName_.emplace(stored.name, &stored);
    assetsByType_.emplace(std::type_index(*stored.type), &stored);
}

const ComponentTypeInfo* TypeRegistry::FindComponent(std::string_view name) const {
    auto it = componentsByName_.find(name);
    return it == componentsByName_.end() ? nullptr : it->second;
}

const ComponentTypeInfo* TypeRegistry::FindComponent(const std::type_info& type) const {
    auto it = componentsByType_.find(std::type_index(type));
    return it == componentsByType_.end() ? nullptr : it->second;
}

const AssetTypeInfo* TypeRegistry::FindAsset(std::string_view name) const {
    auto it = assetsByName_.find(name);
    return it == assetsByName_.end() ? nullptr : it->second;
}

const AssetTypeInfo* TypeRegistry::FindAsset(const std::type_info& type) const {
    auto it = assetsByType_.find(std::type_index(type));
    return it == assetsByType_.end() ? nullptr : it->second;
}

std::string_view TypeRegistry::NameOf(const std::type_info& type) const {
    if (const ComponentTypeInfo* c = FindComponent(type)) return c->name;
    if (const AssetTypeInfo* a = FindAsset(type)) return a->name;
    return {};
}

// Returns an empty string on success, otherwise the reason, with the event left unchanged.
std::string TypeRegistry::Bind(ContentEventBase& event, Component& target,
                               std::string_view method) const {
    const ComponentTypeInfo* info = TypeOf(target);
    const std::string typeName = info ? info->name : std::string(target.TypeName());
    const MethodInfo* found = info ? info->FindMethod(method) : nullptr;
    if (!found) return "no method \"" + std::string(method) + "\" is registered for " + typeName;
    // A method without arguments fits any event, and its signature is not read. One that takes a
    // float is refused by an event that passes an int.
    const bool matches = !found->takesArguments || *found->signature == event.Signature();
    if (!matches) {
        return "method \"" + std::string(method) + "\" of " + typeName +
               " takes other arguments than the event";
    }
    EventBinding binding;
    binding.target = Ref<Component>(&target);
    binding.method = std::string(method);
    binding.thunk = found->thunk;
    binding.takesArguments = found->takesArguments;
    // Equal bindings are not looked for, so binding the same method twice adds two.
    event.Bindings().push_back(std::move(binding));
    return {};
}

}  // namespace duorun
