// TypeRegistry: the names under which content refers to component and asset types, how to make
// them, and the methods of components that content may bind events to. One per world
// (world.Get<TypeRegistry>()).
//
// A type of the game or of the engine is declared once, in its own .cpp file, next to its code;
// every world's registry then knows it from the start:
//
//   DUORUN_REGISTER_COMPONENT(LevelManager)
//   DUORUN_REGISTER_COMPONENT(UIController, .Method<&UIController::OnButtonClick>("OnButtonClick"))
//   DUORUN_REGISTER_ASSET(GameSettings)
//   DUORUN_REGISTER_COMPONENT(Body, .OnePerObject())
//   DUORUN_REGISTER_COMPONENT(SphereCollider, .Check([](const SphereCollider& c) {
//       return c.Radius() < 0 ? FieldFault{"radius", "cannot be negative"} : FieldFault{};
//   }))
//
// The content name is the C++ class name. Tests and tools register types of their own on one
// world's registry:
//
//   world.Get<TypeRegistry>().RegisterComponent<Probe>("Probe");
//
// A method that is not public can be registered from a static member function of its class.
// Transform is known from the start. Registering a name or a type twice differently is a
// programming error and throws std::logic_error; registering the same pair again does nothing.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "host/core/asset.h"
#include "host/core/component.h"
#include "host/core/content_event.h"
#include "host/core/type_name.h"

namespace duorun {

// A component method that content can bind an event to.
struct MethodInfo {
    std::string name;
    // typeid(void(std::decay_t<P>...)) of the method's parameters
    const std::type_info* signature = nullptr;
    // void(*)(Component&, const std::decay_t<P>&...), stored as a plain function pointer
    void (*thunk)() = nullptr;
    bool takesArguments = false;
};

// Values that content gave a component and that make no sense: the field ("size",
// "clips[1].length") and what is wrong / both empty when the values are sound.
struct FieldFault {
    std::string field;
    std::string message;

    explicit operator bool() const { return !message.empty(); }
};

struct ComponentTypeInfo {
    std::string name;
    const std::type_info* type = nullptr;
    // Makes a new, unattached instance / null for Transform, which every object has.
    std::unique_ptr<Component> (*create)() = nullptr;
    std::vector<MethodInfo> methods;
    // whether content may give an object only one component of this type
    bool onePerObject = false;
    // Checks the values content gave an instance, once all of the file's fields are read /
    // null when any values will do.
    std::function<FieldFault(const Component&)> check;

    const MethodInfo* FindMethod(std::string_view method) const;
};

struct AssetTypeInfo {
    std::string name;
    const std::type_info* type = nullptr;
    std::shared_ptr<Asset> (*create)() = nullptr;
};

namespace registry_detail {

template <class T, auto M, class... P>
void Call(Component& target, const std::decay_t<P>&... args) {
    (static_cast<T&>(target).*M)(args...);
}

template <class T, auto M, class C, class R, class... P>
MethodInfo Describe(std::string name, R (C::*)(P...)) {
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the registered type");
    static_assert((... && (!std::is_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>)),
                  "a bound method takes its arguments by value or by const reference");
    MethodInfo info;
    info.name = std::move(name);
    info.signature = &typeid(void(std::decay_t<P>...));
    info.thunk = reinterpret_cast<void (*)()>(&Call<T, M, P...>);
    info.takesArguments = sizeof...(P) > 0;
    return info;
}
template <class T, auto M, class C, class R, class... P>
MethodInfo Describe(std::string name, R (C::*)(P...) const) {
    return Describe<T, M>(std::move(name), static_cast<R (C::*)(P...)>(nullptr));
}

}  // namespace registry_detail

// Returned by RegisterComponent to name the type's bindable methods.
template <class T>
class ComponentRegistration {
public:
    explicit ComponentRegistration(ComponentTypeInfo& info) : info_(&info) {}

    template <auto M>
    ComponentRegistration& Method(std::string name) {
        MethodInfo method = registry_detail::Describe<T, M>(std::move(name), M);
        if (const MethodInfo* known = info_->FindMethod(method.name)) {
            if (known->thunk == method.thunk) return *this;
            throw std::logic_error("method \"" + method.name + "\" of " + info_->name +
                                   " is registered twice");
        }
        info_->methods.push_back(std::move(method));
        return *this;
    }

    // Content may give an object only one component of this type.
    ComponentRegistration& OnePerObject() {
        info_->onePerObject = true;
        return *this;
    }

    // `check(const T&)` returns the FieldFault of values that content gave and that make no
    // sense, or an empty one.
    template <class F>
    ComponentRegistration& Check(F check) {
        info_->check = [check](const Component& c) { return check(static_cast<const T&>(c)); };
        return *this;
    }

private:
    ComponentTypeInfo* info_;
};

class TypeRegistry {
public:
    TypeRegistry();

    template <class T>
    ComponentRegistration<T> RegisterComponent(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                          std::is_default_constructible_v<T>,
                      "a registered component is a concrete, default-constructible component");
        ComponentTypeInfo info;
        info.name = std::move(name);
        info.type = &typeid(T);
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        RecordTypeName(typeid(T), info.name);
        return ComponentRegistration<T>(AddComponent(std::move(info)));
    }

    template <class T>
    void RegisterAsset(std::string name) {
        static_assert(std::is_base_of_v<Asset, T> && !std::is_abstract_v<T> &&
                          std::is_default_constructible_v<T>,
                      "a registered asset is a concrete, default-constructible asset");
        AssetTypeInfo info;
        info.name = std::move(name);
        info.type = &typeid(T);
        info.create = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
        RecordTypeName(typeid(T), info.name);
        AddAsset(std::move(info));
    }

    const ComponentTypeInfo* FindComponent(std::string_view name) const;
    const ComponentTypeInfo* FindComponent(const std::type_info& type) const;
    // The registration of a component's dynamic type / null.
    const ComponentTypeInfo* TypeOf(const Component& component) const {
        return FindComponent(typeid(component));
    }
    const AssetTypeInfo* FindAsset(std::string_view name) const;
    const AssetTypeInfo* FindAsset(const std::type_info& type) const;
    const AssetTypeInfo* TypeOf(const Asset& asset) const { return FindAsset(typeid(asset)); }
    // The registered name of a component or asset type / empty when it is not registered.
    std::string_view NameOf(const std::type_info& type) const;

    // Binds `event` to the registered method `method` of `target`'s type. Empty on success,
    // otherwise the reason (and the event is unchanged).
    std::string Bind(ContentEventBase& event, Component& target, std::string_view method) const;

private:
    ComponentTypeInfo& AddComponent(ComponentTypeInfo info);
    void AddAsset(AssetTypeInfo info);

    // deques keep the entries in place as more are added
    std::deque<ComponentTypeInfo> components_;
    std::deque<AssetTypeInfo> assets_;
    std::map<std::string, ComponentTypeInfo*, std::less<>> componentsByName_;
    std::unordered_map<std::type_index, ComponentTypeInfo*> componentsByType_;
    std::map<std::string, AssetTypeInfo*, std::less<>> assetsByName_;
    std::unordered_map<std::type_index, AssetTypeInfo*> assetsByType_;
};

// The types declared with DUORUN_REGISTER_COMPONENT and DUORUN_REGISTER_ASSET, for the whole
// program: each entry registers one type on a world's registry. Filled before main runs; read by
// every TypeRegistry as it is made.
class TypeCatalogue {
public:
    using Entry = void (*)(TypeRegistry&);
    // Adds an entry; returns true so that a namespace-scope constant can hold the call.
    static bool Add(Entry entry);
    static void RegisterAll(TypeRegistry& types);
};

}  // namespace duorun

#define DUORUN_REGISTRATION_NAME_(Type, line) duorun_registered_##Type##_##line
#define DUORUN_REGISTRATION_(Type, line, call)                                     \
    namespace {                                                                    \
    [[maybe_unused]] const bool DUORUN_REGISTRATION_NAME_(Type, line) =            \
        ::duorun::TypeCatalogue::Add([](::duorun::TypeRegistry& types) { call; }); \
    }

// Declares a component type for content, under its class name; optional `.Method<&T::M>("M")`
// calls name the methods content may bind events to. Written at namespace scope in the type's own
// .cpp file.
#define DUORUN_REGISTER_COMPONENT(Type, ...) \
    DUORUN_REGISTRATION_(Type, __LINE__, types.RegisterComponent<Type>(#Type) __VA_ARGS__)

// Declares an asset type for content, under its class name, in the type's own .cpp file.
#define DUORUN_REGISTER_ASSET(Type) \
    DUORUN_REGISTRATION_(Type, __LINE__, types.RegisterAsset<Type>(#Type))
