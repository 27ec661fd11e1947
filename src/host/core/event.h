// Event<Args...>: a multicast list of callbacks.
//
// - Subscribe with a member delegate, Add(object, &Type::Method), or with a callable and an
//   explicit key, Add(key, callable); Remove with the same pair takes the most recent
//   matching subscription. A subscriber is known by its whole object, so it may remove itself
//   through any of its base classes.
// - Raise calls the list as it stood when the raise began: a subscriber may remove itself or
//   others, add new ones, or raise again, and the running raise is unaffected.
// - A subscription whose subscriber or key is a world object (a behaviour, say: Add(this,
//   [this] { ... })) is skipped once that object is gone, so an event never calls into a
//   destroyed object.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/core/object.h"
#include "host/core/recycled_memory.h"
#include "host/core/ref.h"

namespace duorun {

// Identifies a subscription: the subscriber and, for member delegates, the method.
struct SubscriptionKey {
    const void* subscriber = nullptr;
    unsigned char method[2 * sizeof(void*)] = {};

    friend bool operator==(const SubscriptionKey& a, const SubscriptionKey& b) {
        return a.subscriber == b.subscriber &&
               std::memcmp(a.method, b.method, sizeof a.method) == 0;
    }
};

struct SubscriptionKeyHash {
    std::size_t operator()(const SubscriptionKey& k) const {
        const std::size_t method = std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(k.method), sizeof k.method));
        return std::hash<const void*>()(k.subscriber) ^ (method * 0x9E3779B97F4A7C15ull);
    }
};

template <class... Args>
class Event {
public:
    Event() = default;
    // An event belongs to its owner: copies start empty.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    template <class T, class Method>
    requires std::is_member_function_pointer_v<Method>
    void Add(T* subscriber, Method method) {
        Entry& e = Append(MemberKey(subscriber, method), OwnerOf(subscriber));
        // Called through a plain function that reads the method back from the key: a
        // subscriber and a method pointer are too big for the callable's own room, and a
        // subscription would allocate.
        e.target = static_cast<void*>(subscriber);
        e.invoke = &InvokeMember<T, Method>;
    }
    template <class T, class Method>
    requires std::is_member_function_pointer_v<Method>
    bool Remove(T* subscriber, Method method) { return RemoveKey(MemberKey(subscriber, method)); }

    // A callable under a key of the caller's choosing. A key that is a world object owns the
    // subscription: it is skipped once that object is gone.
    template <class K, class F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>> &&
             std::is_invocable_v<F&, Args...>) void Add(const K* key, F&& callable) {
        Entry& e = Append(PlainKey(key), OwnerOf(key));
        e.call = std::forward<F>(callable);
    }
    // The same, owned by `owner` (a world object) instead of by the key.
    template <class K, class F>
    requires std::is_invocable_v<F&, Args...>
    void Add(const K* key, F&& callable, const Object* owner) {
        Entry& e =
            Append(PlainKey(key), owner ? Ref<Object>(const_cast<Object*>(owner)) : Ref<Object>());
        e.call = std::forward<F>(callable);
    }
    template <class K>
    bool Remove(const K* key) {
        return RemoveKey(PlainKey(key));
    }

    // Drops every subscription.
    void Clear() {
        for (std::size_t i = 0; i < used_; ++i) MarkRemoved(entries_[i]);
        index_.reset();
        spareNodes_.clear();
        Compact();
    }

    void Raise(Args... args) {
        const std::uint64_t start = sequence_;
        ++raiseDepth_;
        // Only entries that existed when the raise began are visited; later ones are
        // appended behind `count`, and the deque keeps the visited ones in place.
        const std::size_t count = used_;
        for (std::size_t i = 0; i < count; ++i) {
            Entry& e = entries_[i];
            if (e.added >= start || e.removed < start) continue;
            if (e.owner.WasSet() && !e.owner) continue;
            if (e.invoke) {
                e.invoke(e, args...);
            } else {
                e.call(args...);
            }
        }
        --raiseDepth_;
        if (removed_ > 0) Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    // Makes room for `subscriptions` at once, for an event that many subscribe to and leave
    // during play (every level's skin setters): they then take slots already made.
    void Reserve(std::size_t subscriptions) {
        while (entries_.size() < subscriptions) entries_.emplace_back();
    }
    // Live subscriptions (those a raise starting now would visit, liveness aside).
    std::size_t Count() const { return used_ - removed_; }
    bool Empty() const { return Count() == 0; }
    template <class T, class Method>
    bool Contains(T* subscriber, Method method) const {
        const SubscriptionKey k = MemberKey(subscriber, method);
        for (std::size_t i = 0; i < used_; ++i)
            if (entries_[i].removed == kNever && entries_[i].key == k) return true;
        return false;
    }

private:
    static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

    struct Entry {
        SubscriptionKey key;
        Ref<Object> owner;
        std::function<void(Args...)> call;
        // a member delegate: its subscriber, called through `invoke` / null for a callable
        void* target = nullptr;
        void (*invoke)(Entry&, Args...) = nullptr;
        // the list's sequence number when the entry was added
        std::uint64_t added = 0;
        // the sequence number when it was removed / kNever while subscribed
        std::uint64_t removed = kNever;
    };

    // The address of the whole object, whichever base class `subscriber` is seen through.
    template <class T>
    static const void* Identity(const T* subscriber) {
        if constexpr (std::is_polymorphic_v<T>) {
            return subscriber ? dynamic_cast<const void*>(subscriber) : nullptr;
        } else {
            return static_cast<const void*>(subscriber);
        }
    }
    template <class T>
    static SubscriptionKey PlainKey(const T* key) {
        SubscriptionKey k;
        k.subscriber = Identity(key);
        return k;
    }
    template <class T, class Method>
    static SubscriptionKey MemberKey(const T* subscriber, Method method) {
        static_assert(sizeof(Method) <= sizeof(SubscriptionKey::method));
        SubscriptionKey k;
        k.subscriber = Identity(subscriber);
        std::memcpy(k.method, &method, sizeof(Method));
        return k;
    }
    template <class T, class Method>
    static void InvokeMember(Entry& e, Args... args) {
        Method method;
        std::memcpy(&method, e.key.method, sizeof(Method));
        (static_cast<T*>(e.target)->*method)(args...);
    }
    template <class T>
    static Ref<Object> OwnerOf(const T* subscriber) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return subscriber
                       ? Ref<Object>(const_cast<Object*>(static_cast<const Object*>(subscriber)))
                       : Ref<Object>();
        } else {
            return {};
        }
    }

    Entry& Append(const SubscriptionKey& key, Ref<Object> owner) {
        // a slot left behind by a compaction first: the list keeps the room it once needed
        if (used_ == entries_.size()) entries_.emplace_back();
        Entry& e = entries_[used_++];
        e.key = key;
        e.owner = owner;
        e.added = sequence_++;
        e.removed = kNever;
        e.target = nullptr;
        e.invoke = nullptr;
        if (index_) Index(key, e.added);
        return e;
    }
    void MarkRemoved(Entry& e) {
        if (e.removed != kNever) return;
        e.removed = sequence_++;
        ++removed_;
    }
    bool RemoveKey(const SubscriptionKey& key) {
        if (!index_ && used_ > kIndexFrom) BuildIndex();
        if (index_) {
            // the newest live subscription under the key
            auto [it, end] = index_->equal_range(key);
            if (it == end) return false;
            auto newest = it;
            for (; it != end; ++it)
                if (it->second > newest->second) newest = it;
            const std::uint64_t added = newest->second;
            spareNodes_.push_back(index_->extract(newest));
            // Entries stay in the order they were added, so the one wanted is found by halving.
            auto e = std::lower_bound(entries_.begin(),
                                      entries_.begin() + static_cast<std::ptrdiff_t>(used_), added,
                                      [](const Entry& x, std::uint64_t v) { return x.added < v; });
            MarkRemoved(*e);
            Compact();
            return true;
        }
        for (std::size_t i = used_; i-- > 0;) {
            Entry& e = entries_[i];
            if (e.removed == kNever && e.key == key) {
                MarkRemoved(e);
                Compact();
                return true;
            }
        }
        return false;
    }
    void BuildIndex() {
        index_.emplace();
        for (std::size_t i = 0; i < used_; ++i)
            if (entries_[i].removed == kNever) Index(entries_[i].key, entries_[i].added);
    }
    // Files `added` under `key`, in a node a removal left when there is one, so that a list
    // whose subscribers come and go (a level's parts) stops allocating once it has been as long.
    void Index(const SubscriptionKey& key, std::uint64_t added) {
        if (spareNodes_.empty()) {
            index_->emplace(key, added);
            // room for every node there is, so that taking them all back never allocates
            if (spareNodes_.capacity() < index_->size()) spareNodes_.reserve(index_->size());
            return;
        }
        typename IndexMap::node_type node = std::move(spareNodes_.back());
        spareNodes_.pop_back();
        node.key() = key;
        node.mapped() = added;
        index_->insert(std::move(node));
    }
    // Erases removed entries once no raise is walking the list and they are half of it, so
    // removing n subscriptions one by one costs O(n) in all.
    void Compact() {
        if (raiseDepth_ > 0 || removed_ == 0 || removed_ * 2 < used_) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < used_; ++i) {
            if (entries_[i].removed != kNever) continue;
            if (kept != i) entries_[kept] = std::move(entries_[i]);
            ++kept;
        }
        // The slots behind stay for later subscriptions; what they held goes now.
        for (std::size_t i = kept; i < used_; ++i) {
            entries_[i].call = nullptr;
            entries_[i].invoke = nullptr;
            entries_[i].owner = Ref<Object>();
        }
        used_ = kept;
        removed_ = 0;
    }

    // Longer lists keep an index from key to the live subscriptions under it (their `added`
    // numbers), so that a removal does not walk the list.
    static constexpr std::size_t kIndexFrom = 32;
    using IndexMap = std::unordered_multimap<
        SubscriptionKey, std::uint64_t, SubscriptionKeyHash, std::equal_to<SubscriptionKey>,
        recycled_memory::Allocator<std::pair<const SubscriptionKey, std::uint64_t>>>;

    // the subscriptions, in the order added: the first used_ of entries_
    // Its room, the index's and their nodes' in recycled memory (host/core/recycled_memory.h),
    // so that an event made with a new object (and the first subscriptions to it) takes
    // blocks that one gone gave back.
    std::deque<Entry, recycled_memory::Allocator<Entry>> entries_;
    std::size_t used_ = 0;
    std::uint64_t sequence_ = 1;
    int raiseDepth_ = 0;
    // entries marked removed and not yet erased
    std::size_t removed_ = 0;
    // built once the list grows past kIndexFrom / null before
    std::optional<IndexMap> index_;
    // nodes of the index taken out by removals, for the next subscriptions
    std::vector<typename IndexMap::node_type,
                recycled_memory::Allocator<typename IndexMap::node_type>>
        spareNodes_;
};

}  // namespace duorun
