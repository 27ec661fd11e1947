// The base of everything that lives in a world and can be referred to by a Ref:
// scene objects and their components.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "host/core/recycled_memory.h"

namespace duorun {

class World;

// A slot in the world's object table plus the generation it was issued with.
// A handle whose generation no longer matches its slot refers to an object that is gone.
struct ObjectHandle {
    // index into the world's object table / 0 for the empty handle
    std::uint32_t index = 0;
    // generation of that slot when the object was registered / 0 for the empty handle; its top
    // byte is the issuing world's World::Tag(), so a handle never matches in another world
    std::uint32_t generation = 0;

    friend constexpr bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Objects and components live in recycled memory (host/core/recycled_memory.h): a level
    // made after another one went takes the blocks that one gave back.
    static void* operator new(std::size_t size) { return recycled_memory::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        recycled_memory::Give(block, size);
    }
    // (an over-aligned type is not recycled)
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ::operator new(size, alignment);
    }
    static void operator delete(void* block, std::size_t size,
                                std::align_val_t alignment) noexcept {
        ::operator delete(block, size, alignment);
    }

    World& GetWorld() const { return *world_; }
    ObjectHandle Handle() const { return handle_; }
    // True once destruction was asked for; the object stays readable until the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

protected:
    // Registers the object in the current world (see World::Current).
    Object();

private:
    friend class World;
    World* world_;
    ObjectHandle handle_;
    bool destroyRequested_ = false;
};

// One entry of a world's table of objects.
struct ObjectSlot {
    Object* object = nullptr;
    // the world's tag in the top byte, a count of the slot's uses below / 0 before its first
    // use
    std::uint32_t generation = 0;
};

namespace detail {
// The current world's table of objects, kept up to date by the world, so that a handle
// resolves without a call.
struct CurrentObjects {
    const ObjectSlot* slots = nullptr;
    std::size_t count = 0;
};
extern thread_local constinit CurrentObjects g_currentObjects;
}  // namespace detail

// The object that `handle` refers to in the current world, or null when it is gone.
inline Object* ResolveHandle(ObjectHandle handle) {
    const detail::CurrentObjects& table = detail::g_currentObjects;
    if (handle.index == 0 || handle.index >= table.count) return nullptr;
    const ObjectSlot& slot = table.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

}  // namespace duorun
