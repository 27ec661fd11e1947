// ComponentCast<T>(component): the component as a T, or null when it is none; what
// `dynamic_cast<T*>` gives, without its walk of the class tree (and comparison of type names)
// on every call. Whether a component is a T depends only on its class, so the answer is kept
// per pair of classes, in a small table per thread that a lookup of components (which runs
// over every component of an object, many times a frame) finds again at the cost of a hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "host/core/component.h"

namespace duorun {
namespace detail {

struct CastMemo {
    const std::type_info* from;
    const std::type_info* to;
    // a `from` is a `to`
    bool is;
};
inline constexpr std::size_t kCastMemoSize = 1024;

// The table of this thread: a slot per hash of the pair, the latest pair in it.
inline CastMemo& CastMemoSlot(const std::type_info* from, const std::type_info* to) {
    static thread_local CastMemo table[kCastMemoSize];
    const auto a = reinterpret_cast<std::uintptr_t>(from);
    const auto b = reinterpret_cast<std::uintptr_t>(to);
    const std::uint64_t mixed =
        (static_cast<std::uint64_t>(a) ^ (static_cast<std::uint64_t>(b) * 31u)) *
        0x9E3779B97F4A7C15ull;
    return table[(mixed >> 40) & (kCastMemoSize - 1)];
}

// T is reached from Component by a plain downcast (one path, no virtual base).
template <class T>
concept DowncastFromComponent = std::is_base_of_v<Component, T> && requires(Component* c) {
    static_cast<T*>(c);
};

}  // namespace detail

template <class T>
T* ComponentCast(Component* component) {
    if (!component) return nullptr;
    const std::type_info* from = &typeid(*component);
    const std::type_info* to = &typeid(T);
    detail::CastMemo& memo = detail::CastMemoSlot(from, to);
    if (memo.from == from && memo.to == to) {
        if (!memo.is) return nullptr;
        if constexpr (detail::DowncastFromComponent<T>)
            return static_cast<T*>(component);
        else
            return dynamic_cast<T*>(component);
    }
    T* cast = dynamic_cast<T*>(component);
    memo = {from, to, cast != nullptr};
    return cast;
}
template <class T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<const T>(const_cast<Component*>(component));
}

// The object as a component, or null when it is none (a game object): what
// `dynamic_cast<const Component*>` gives, through the same table.
inline const Component* ObjectAsComponent(const Object* object) {
    if (!object) return nullptr;
    const std::type_info* from = &typeid(*object);
    const std::type_info* to = &typeid(Component);
    detail::CastMemo& memo = detail::CastMemoSlot(from, to);
    if (memo.from == from && memo.to == to)
        return memo.is ? static_cast<const Component*>(object) : nullptr;
    const Component* cast = dynamic_cast<const Component*>(object);
    memo = {from, to, cast != nullptr};
    return cast;
}

}  // namespace duorun
