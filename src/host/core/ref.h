// Ref<T>: a weak, checked reference to an object or component. It reads as absent once
// the object's destruction has completed at the end of its frame, never earlier, and it
// never dangles. It is two integers wide and costs no allocation to copy.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "host/core/object.h"

namespace duorun {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) handle_ = static_cast<const Object*>(object)->Handle();
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : handle_(other.Handle()) {}

    // The referenced object, or null when it is gone (or was never set).
    T* Get() const {
        if (handle_.index == 0) return nullptr;
        return static_cast<T*>(ResolveHandle(handle_));
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    ObjectHandle Handle() const { return handle_; }
    // True when the reference was set at all, even if its object has gone since.
    bool WasSet() const { return handle_.index != 0; }
    void Reset() { handle_ = {}; }

    template <class U>
    friend bool operator==(const Ref<T>& a, const Ref<U>& b) {
        return a.Handle() == b.Handle();
    }
    friend bool operator==(const Ref<T>& a, const T* b) { return a.Get() == b && (b || !a.Get()); }

private:
    T* Checked() const {
        T* p = Get();
        if (!p) {
            std::fputs("duorun: dereferenced a Ref to an object that is gone\n", stderr);
            std::abort();
        }
        return p;
    }

    ObjectHandle handle_;
};

// A Ref of a derived type, or empty when the object is not a U (or is gone).
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace duorun
