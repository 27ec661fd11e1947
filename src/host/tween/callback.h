// TweenCallback: the callable a tween keeps for its setters, getters and callbacks. A callable of
// up to kInlineSize bytes (six pointers: `this`, a few Refs, an asset handle) lives inside the
// tween's record, so making and stepping tweens allocates nothing; a bigger one is moved to the
// heap once, when the tween is made. Move-only; an empty one does nothing when tested and must
// not be called.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace duorun {

template <class Signature>
class TweenCallback;

namespace detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace detail

template <class R, class... Args>
class TweenCallback<R(Args...)> {
public:
    static constexpr std::size_t kInlineSize = 48;

    // Whether a callable of type F is kept inside the record (no allocation).
    template <class F>
    static constexpr bool kFitsInline =
        sizeof(F) <= kInlineSize &&
        alignof(F) <= alignof(void*) && std::is_nothrow_move_constructible_v<F>;

    TweenCallback() = default;
    TweenCallback(std::nullptr_t) {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, TweenCallback> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    TweenCallback(F&& f) {
        // An empty std::function or a null function pointer makes an empty callback.
        if constexpr (std::is_pointer_v<D> || detail::IsStdFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (kFitsInline<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &kInlineOps<D>;
        } else {
            ::new (static_cast<void*>(storage_)) D*(new D(std::forward<F>(f)));
            ops_ = &kHeapOps<D>;
        }
    }

    TweenCallback(TweenCallback&& other) noexcept { TakeFrom(other); }
    TweenCallback& operator=(TweenCallback&& other) noexcept {
        if (this != &other) {
            Clear();
            TakeFrom(other);
        }
        return *this;
    }
    TweenCallback& operator=(std::nullptr_t) noexcept {
        Clear();
        return *this;
    }
    TweenCallback(const TweenCallback&) = delete;
    TweenCallback& operator=(const TweenCallback&) = delete;
    ~TweenCallback() { Clear(); }

    explicit operator bool() const { return ops_ != nullptr; }
    R operator()(Args... args) const {
        return ops_->invoke(const_cast<unsigned char*>(storage_), args...);
    }

private:
    struct Ops {
        // arguments by value: the callbacks take floats and ints, kept in registers
        R (*invoke)(void*, Args...);
        // moves the callable from the second storage into the first and ends the second's
        void (*move)(void*, void*);
        void (*destroy)(void*);
    };

    template <class D>
    static constexpr Ops kInlineOps{
        [](void* s, Args... args) -> R { return (*static_cast<D*>(s))(args...); },
        [](void* to, void* from) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* s) { static_cast<D*>(s)->~D(); }};

    template <class D>
    static constexpr Ops kHeapOps{
        [](void* s, Args... args) -> R { return (**static_cast<D**>(s))(args...); },
        [](void* to, void* from) { ::new (to) D*(*static_cast<D**>(from)); },
        [](void* s) { delete *static_cast<D**>(s); }};

    void TakeFrom(TweenCallback& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(storage_, other.storage_);
        ops_ = std::exchange(other.ops_, nullptr);
    }
    void Clear() noexcept {
        if (!ops_) return;
        // Cleared first: the callable's destructor may reach this callback again.
        const Ops* ops = std::exchange(ops_, nullptr);
        ops->destroy(storage_);
    }

    // how to call, move and end what storage_ holds / null when empty; first, so that a test
    // and a call of a small callable read one cache line
    const Ops* ops_ = nullptr;
    alignas(void*) unsigned char storage_[kInlineSize];
};

}  // namespace duorun
