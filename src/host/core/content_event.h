// ContentEvent<Args...>: an event field whose listeners come partly from content. Content binds
// it to methods of components by name (a button's click to a controller's response); code adds
// and removes listeners at run time as with Event<Args...>.
//
// A raise calls the content bindings first, in their order, then the run-time listeners. A
// binding whose component is gone is skipped. Copies (Instantiate) carry the bindings, with
// targets inside the copied tree pointing at the copies; run-time listeners are never copied.
//
// A bound method takes the event's arguments (by value or const reference) or none; see
// TypeRegistry::RegisterComponent for how a type names its bindable methods.
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/core/component.h"
#include "host/core/event.h"
#include "host/core/ref.h"
#include "host/core/reflect.h"

namespace duorun {

// One listener that content attached to an event.
struct EventBinding {
    // the component whose method is called / empty or gone: the binding is skipped
    Ref<Component> target;
    // the method's name in the target type's registration
    std::string method;
    // the registered method's thunk, resolved on binding; really
    // void(*)(Component&, const std::decay_t<Args>&...) when it takes the event's arguments,
    // void(*)(Component&) when it takes none / null while unresolved (the binding is skipped)
    void (*thunk)() = nullptr;
    bool takesArguments = false;
};

class ContentEventBase {
public:
    const std::vector<EventBinding>& Bindings() const { return bindings_; }
    std::vector<EventBinding>& Bindings() { return bindings_; }
    // typeid(void(std::decay_t<Args>...)) of the event's arguments.
    const std::type_info& Signature() const { return *signature_; }

protected:
    explicit ContentEventBase(const std::type_info& signature) : signature_(&signature) {}
    ContentEventBase(const ContentEventBase&) = default;
    ContentEventBase& operator=(const ContentEventBase&) = default;
    ~ContentEventBase() = default;

    std::vector<EventBinding> bindings_;

private:
    const std::type_info* signature_;
};

template <class... Args>
class ContentEvent : public ContentEventBase {
public:
    ContentEvent() : ContentEventBase(typeid(void(std::decay_t<Args>...))) {}
    // Copies carry the content bindings only.
    ContentEvent(const ContentEvent& other) : ContentEventBase(other) {}
    ContentEvent& operator=(const ContentEvent& other) {
        bindings_ = other.bindings_;
        return *this;
    }

    template <class T, class Method>
    requires std::is_member_function_pointer_v<Method>
    void Add(T* subscriber, Method method) { runtime_.Add(subscriber, method); }
    template <class T, class Method>
    requires std::is_member_function_pointer_v<Method>
    bool Remove(T* subscriber, Method method) { return runtime_.Remove(subscriber, method); }
    template <class K, class F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>> &&
             std::is_invocable_v<F&, Args...>) void Add(const K* key, F&& callable) {
        runtime_.Add(key, std::forward<F>(callable));
    }
    template <class K, class F>
    requires std::is_invocable_v<F&, Args...>
    void Add(const K* key, F&& callable, const Object* owner) {
        runtime_.Add(key, std::forward<F>(callable), owner);
    }
    template <class K>
    bool Remove(const K* key) {
        return runtime_.Remove(key);
    }
    template <class T, class Method>
    bool Contains(T* subscriber, Method method) const {
        return runtime_.Contains(subscriber, method);
    }
    // Run-time listeners (the bindings not counted).
    std::size_t Count() const { return runtime_.Count(); }

    void Raise(Args... args) {
        using WithArguments = void (*)(Component&, const std::decay_t<Args>&...);
        using WithoutArguments = void (*)(Component&);
        // A bound method may change the bindings; those present when the raise began run.
        const std::size_t count = bindings_.size();
        for (std::size_t i = 0; i < count && i < bindings_.size(); ++i) {
            const EventBinding& binding = bindings_[i];
            Component* target = binding.target.Get();
            if (!target || !binding.thunk) continue;
            if (binding.takesArguments) {
                reinterpret_cast<WithArguments>(binding.thunk)(*target, args...);
            } else {
                reinterpret_cast<WithoutArguments>(binding.thunk)(*target);
            }
        }
        runtime_.Raise(args...);
    }
    void operator()(Args... args) { Raise(args...); }

private:
    Event<Args...> runtime_;
};

template <class... Args>
struct FieldTraits<ContentEvent<Args...>> {
    using E = ContentEvent<Args...>;
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType t = reflect_detail::Basic<E>(FieldKind::Event);
            t.holdsReferences = &reflect_detail::Always;
            t.signature = &typeid(void(std::decay_t<Args>...));
            t.event = [](void* e) -> ContentEventBase* { return static_cast<E*>(e); };
            return t;
        }();
        return t;
    }
};

}  // namespace duorun
