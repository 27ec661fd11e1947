/*
 * Copies object trees in two passes: first the objects and components are created and paired with
 * their originals, then the reflected fields are copied and references into the original tree are
 * redirected to the copies. InstantiateTree runs both passes on an inactive root, places it, and
 * activates it last. Reinstate skips the creation and pairs an existing copy instead, then shares
 * the same field pass. The remap table and the pair list that link the passes live in a per-world
 * scratch, borrowed through ScratchLease.
 */
#include "host/content/instantiate.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/content/internal.h"
#include "host/content/type_registry.h"
#include "host/core/content_event.h"
#include "host/core/reflect.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// Original object -> its copy, indexed by the original's slot in the world's object table, so
// that a lookup costs one array access. A stamp per instantiation spares clearing it.
class RemapTable {
public:
    // Raising the stamp makes all older entries stale at once. When the counter wraps to 0, the
    // slots are wiped and counting restarts at 1, because 0 marks a slot that was never filled and
    // old stamps could match again.
    void Begin() {
        if (++stamp_ == 0) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            stamp_ = 1;
        }
    }
    void Add(const Object& original, Object& copy) {
        const ObjectHandle h = original.Handle();
        // Grows to at least double, so a run of rising indices does not reallocate each time; the
        // index + 1 covers a jump beyond that.
        if (h.index >= slots_.size())
            slots_.resize(std::max<std::size_t>(h.index + 1, slots_.size() * 2));
        slots_[h.index] = {stamp_, h.generation, &copy};
    }
    // Null means the handle is not part of the current copy. The generation is compared as well as
    // the stamp, so a handle to an earlier object in the same slot does not match.
    Object* Find(ObjectHandle h) const {
        if (h.index == 0 || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.stamp == stamp_ && s.generation == h.generation ? s.copy : nullptr;
    }

private:
    struct Slot {
        // the instantiation that filled the slot / 0 for never
        std::uint32_t stamp = 0;
        std::uint32_t generation = 0;
        Object* copy = nullptr;
    };
    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 0;
};

class Remapper final : public ReferenceVisitor {
public:
    explicit Remapper(const RemapTable& table) : table_(table) {}
    void Reference(void* ref, const FieldType& type) override {
        // A reference that finds no copy points outside the tree and is left as assigned.
        if (Object* copy = table_.Find(type.handle(ref))) type.setReference(ref, copy);
    }
    void Binding(EventBinding& binding) override {
        // The cast holds because the table pairs each component with a component, and a binding's
        // target is a component.
        if (Object* copy = table_.Find(binding.target.Handle()))
            binding.target = Ref<Component>(static_cast<Component*>(copy));
    }

private:
    const RemapTable& table_;
};

// Kept per world so that instantiating allocates little once warmed up.
struct InstantiateScratch {
    RemapTable remap;
    // the registration of every non-Transform component of the original, in tree order
    std::vector<const ComponentTypeInfo*> types;
    // original component -> copy, Transforms included
    std::vector<std::pair<Component*, Component*>> pairs;
    FieldList originalFields;
    FieldList copyFields;
    bool busy = false;
};

// The world's scratch for one copy, or one of its own while the world's is in use (a hook of
// a copy being made makes another); given back when the lease ends.
class ScratchLease {
public:
    // Members initialize in declaration order, so spare_ and own_ are ready when s_ picks between
    // them. The choice reads busy before the body sets it; a nested lease therefore sees the flag
    // and works in its own spare_, leaving the outer copy's pairs and stamps alone.
    explicit ScratchLease(World& world)
        : own_(world.Get<InstantiateScratch>()), s_(own_.busy ? spare_ : own_) {
        s_.busy = true;
        s_.pairs.clear();
        s_.remap.Begin();
    }
    ~ScratchLease() {
        s_.pairs.clear();
        s_.busy = false;
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    InstantiateScratch& Get() { return s_; }

private:
    InstantiateScratch spare_;
    InstantiateScratch& own_;
    InstantiateScratch& s_;
};

// Gives the names from the root down, such as "Level/Track/Piece".
std::string PathOf(const GameObject& object) {
    return object.Parent() ? PathOf(*object.Parent()) + "/" + object.Name() : object.Name();
}

// Collects the registrations in tree order; the first unregistered component stops it.
const Component* CollectTypes(const GameObject& object, const TypeRegistry& registry,
                              std::vector<const ComponentTypeInfo*>& out) {
    // An object's own components come before its children, the order in which CopyInto consumes
    // the list. A registration without a create function counts as missing too.
    for (const auto& component : object.Components()) {
        const ComponentTypeInfo* info = registry.TypeOf(*component);
        if (!info || !info->create) return component.get();
        out.push_back(info);
    }
    for (const auto& child : object.Children())
        if (const Component* missing = CollectTypes(*child, registry, out)) return missing;
    return nullptr;
}

// Fills the scratch's remap table and pairs through either CopyInto or PairExisting, after which
// CopyFields does the rest. One copier serves one tree, since next_ is not reset.
class TreeCopier {
public:
    TreeCopier(InstantiateScratch& scratch) : s_(scratch) {}

    // Walks parent first, components next, then children. Needs s_.types filled by CollectTypes
    // from the same root.
    void CopyInto(const GameObject& original, GameObject& copy) {
        s_.remap.Add(original, copy);
        s_.remap.Add(original.GetTransform(), copy.GetTransform());
        // The Transform is paired by hand because the copy already has one and it is not among the
        // created types. The const_cast only fits the pair's type; CopyFields reads from this
        // side.
        s_.pairs.emplace_back(const_cast<Transform*>(&original.GetTransform()),
                              &copy.GetTransform());
        if (original.Tag() != copy.Tag()) copy.SetTag(original.Tag());
        for (const auto& component : original.Components()) {
            // next_ runs on across the recursion, so it stays in step with the flat type list: a
            // root with two components leaves index 2 for its first child's first component.
            std::unique_ptr<Component> made = s_.types[next_++]->create();
            if (!component->Enabled()) made->SetEnabled(false);
            Component& added = copy.AddComponent(std::move(made));
            s_.remap.Add(*component, added);
            s_.pairs.emplace_back(component.get(), &added);
        }
        for (const auto& child : original.Children()) {
            GameObject& childCopy = copy.CreateChild(child->Name());
            if (!child->ActiveSelf()) childCopy.SetActive(false);
            CopyInto(*child, childCopy);
        }
    }

    // Pairs the objects and components of two trees of the same shape, as CopyInto made
    // them, and puts back the tags and the active and enabled flags below the root. False
    // when the shapes differ; then nothing was changed.
    bool PairExisting(const GameObject& original, GameObject& copy) {
        // The whole tree is compared before Pair touches anything, which is what lets a mismatch
        // leave the copy unchanged.
        if (!SameShape(original, copy)) return false;
        Pair(original, copy, true);
        return true;
    }

    // Must run after the whole tree is paired: a field may refer to an object that comes later in
    // the tree, and its copy has to be in the table by then.
    void CopyFields() {
        Remapper remapper(s_.remap);
        for (auto [original, copy] : s_.pairs) {
            s_.originalFields.Collect(*original);
            s_.copyFields.Collect(*copy);
            const auto& from = s_.originalFields.Entries();
            const auto& to = s_.copyFields.Entries();
            // Lists of different length are matched only over their common start.
            const std::size_t n = std::min(from.size(), to.size());
            for (std::size_t i = 0; i < n; ++i) {
                // Both sides run the same Reflect; a mismatch means it depends on state.
                if (from[i].type != to[i].type) continue;
                const FieldType& type = *to[i].type;
                // The assignment first leaves references pointing at the original's objects; the
                // visit then redirects those that have a copy.
                type.assign(to[i].value, from[i].value);
                if (type.holdsReferences()) VisitReferences(to[i].value, type, remapper);
            }
        }
    }

private:
    // Compares component types by exact dynamic type and order, and child counts at every level.
    // Names, tags and flags do not count as shape.
    static bool SameShape(const GameObject& original, const GameObject& copy) {
        const auto& from = original.Components();
        const auto& to = copy.Components();
        if (from.size() != to.size() || original.Children().size() != copy.Children().size())
            return false;
        for (std::size_t i = 0; i < from.size(); ++i) {
            const Component& a = *from[i];
            const Component& b = *to[i];
            if (typeid(a) != typeid(b)) return false;
        }
        // Steps through the copy's children without an end check, relying on the equal counts
        // tested above.
        auto child = copy.Children().begin();
        for (const auto& originalChild : original.Children())
            if (!SameShape(*originalChild, **child++)) return false;
        return true;
    }

    // Mirrors CopyInto's walk over objects that already exist. Setters are called just where a
    // value differs, and the root's active flag is skipped because it belongs to the caller.
    void Pair(const GameObject& original, GameObject& copy, bool root) {
        s_.remap.Add(original, copy);
        s_.remap.Add(original.GetTransform(), copy.GetTransform());
        s_.pairs.emplace_back(const_cast<Transform*>(&original.GetTransform()),
                              &copy.GetTransform());
        if (original.Tag() != copy.Tag()) copy.SetTag(original.Tag());
        if (!root && copy.ActiveSelf() != original.ActiveSelf())
            copy.SetActive(original.ActiveSelf());
        const auto& components = copy.Components();
        std::size_t i = 0;
        for (const auto& component : original.Components()) {
            Component& mine = *components[i++];
            if (mine.Enabled() != component->Enabled()) mine.SetEnabled(component->Enabled());
            s_.remap.Add(*component, mine);
            s_.pairs.emplace_back(component.get(), &mine);
        }
        auto child = copy.Children().begin();
        for (const auto& originalChild : original.Children())
            Pair(*originalChild, **child++, false);
    }

    InstantiateScratch& s_;
    std::size_t next_ = 0;
};

// The copied root, and the copy of the one component asked for; both stay null when nothing was
// made.
struct Result {
    GameObject* root = nullptr;
    Object* wanted = nullptr;
};

// Checks, builds, copies, places and activates, in that order. A non-null wanted has to belong to
// original's tree, or its copy is not found.
Result InstantiateTree(const GameObject& original, const instantiate_detail::Placement& placement,
                       const Object* wanted) {
    World& world = original.GetWorld();
    content_internal::CurrentWorldScope current(world);
    const TypeRegistry& registry = world.Get<TypeRegistry>();

    Result result;
    {
        // Given back before the copy's hooks run, so that copies they make use it too.
        ScratchLease lease(world);
        InstantiateScratch& s = lease.Get();
        s.types.clear();

        // Done before any object is created, so a missing registration leaves nothing to undo.
        if (const Component* missing = CollectTypes(original, registry, s.types)) {
            world.GetLog().Error("cannot instantiate \"" + PathOf(original) +
                                 "\": component type " + std::string(missing->TypeName()) +
                                 " of \"" + PathOf(missing->GetGameObject()) +
                                 "\" is not registered");
            return {};
        }

        Transform* parent = placement.parent;
        Scene& scene = parent ? parent->GetGameObject().GetScene() : world.ActiveScene();
        GameObject& root = world.CreateObject(original.Name(), &scene);
        // Built inactive so that no hook runs before the whole copy exists.
        root.SetActive(false);
        TreeCopier copier(s);
        copier.CopyInto(original, root);
        copier.CopyFields();

        Transform& t = root.GetTransform();
        const Transform& from = original.GetTransform();
        // The root has no parent yet, so its local values are world values; SetParent with true
        // then keeps them under the new parent.
        if (placement.posed) {
            t.SetLocalPosition(placement.position);
            t.SetLocalRotation(placement.rotation);
            if (parent) t.SetParent(parent, true);
        } else if (parent && !placement.worldPositionStays) {
            // The local placement came over with the fields. An original at local x = 1 lands at
            // world x = 6 under an unrotated, unscaled parent at x = 5.
            t.SetParent(parent, false);
        } else {
            // The copied fields hold the original's local pose, which is wrong without its parent,
            // so the world pose replaces it: local x = 1 under a plain parent at x = 10 becomes
            // 11.
            t.SetLocalPosition(from.Position());
            t.SetLocalRotation(from.Rotation());
            if (parent) {
                // The world scale is set before attaching, so that SetParent has the original's
                // full size to preserve.
                t.SetLocalScale(from.LossyScale());
                t.SetParent(parent, true);
            }
        }

        result.root = &root;
        // Looked up while the lease still holds the table; a later copy would start a new stamp
        // and hide this entry.
        if (wanted) result.wanted = s.remap.Find(wanted->Handle());
    }

    // Activation comes last and outside the lease. A copy of an inactive original stays inactive.
    if (original.ActiveSelf()) result.root->SetActive(true);
    return result;
}

}  // namespace

bool Reinstate(const GameObject& original, GameObject& copy) {
    World& world = original.GetWorld();
    content_internal::CurrentWorldScope current(world);
    ScratchLease lease(world);
    // The type list is not needed here, as no component is created.
    TreeCopier copier(lease.Get());
    const bool same = copier.PairExisting(original, copy);
    if (same) copier.CopyFields();
    return same;
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    instantiate_detail::Placement placement;
    placement.parent = parent;
    placement.worldPositionStays = worldPositionStays;
    return InstantiateTree(original, placement, nullptr).root;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    instantiate_detail::Placement placement;
    placement.parent = parent;
    placement.posed = true;
    placement.position = position;
    placement.rotation = rotation;
    return InstantiateTree(original, placement, nullptr).root;
}

Component* instantiate_detail::InstantiateComponent(const Component& original,
                                                    const Placement& placement) {
    // Null when the tree could not be copied. The cast holds because the object looked up is the
    // copy of a component.
    return static_cast<Component*>(
        InstantiateTree(original.GetGameObject(), placement, &original).wanted);
}

}  // namespace duorun
