/*
 * Places an object in its tree: position, rotation and scale are stored relative to the parent,
 * and world values are worked out by recursing up the parents. World positions and rotations of
 * objects with a parent are kept after the first read. That read also flags the object and its
 * ancestors, so that Forget can later descend only into branches where something was kept.
 * Reparenting moves the owning pointer between sibling lists, and the order of its steps matters
 * because Parent() and the world values depend on links it is changing.
 */
#include "host/core/transform.h"

#include <algorithm>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/scene.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// Divides axis by axis; an axis with divisor 0 gives 0, so a flattened parent puts no infinity or
// NaN into the local values.
Vector3 SafeDivide(const Vector3& v, const Vector3& by) {
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {div(v.x, by.x), div(v.y, by.y), div(v.z, by.z)};
}

// The list that owns the object: its parent's children, or its scene's roots when it has no
// parent. The answer follows the current parent link, so SetParent must take the object out before
// changing that link.
ObjectList& SiblingsOf(const GameObject& o) {
    return o.Parent() ? const_cast<ObjectList&>(o.Parent()->Children())
                      : const_cast<ObjectList&>(o.GetScene().Roots());
}

}  // namespace

Transform* Transform::Parent() const {
    GameObject* p = GetGameObject().Parent();
    return p ? &p->GetTransform() : nullptr;
}

Vector3 Transform::Position() const {
    if (positionKept_) return position_;
    const Transform* parent = Parent();
    if (!parent) return localPosition_;
    position_ = parent->TransformPoint(localPosition_);
    positionKept_ = true;
    // Without this flag on the ancestors, a later move of one of them would not reach the position
    // kept here.
    WatchPositions();
    return position_;
}

void Transform::SetPosition(const Vector3& p) {
    const Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(p) : p;
    // World rotations do not depend on position, so those already kept remain right.
    MovedOnly();
}

Quaternion Transform::Rotation() const {
    if (rotationKept_) return rotation_;
    const Transform* parent = Parent();
    if (!parent) return localRotation_;
    rotation_ = glm::normalize(parent->Rotation() * localRotation_);
    rotationKept_ = true;
    WatchRotations();
    return rotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    const Transform* parent = Parent();
    localRotation_ =
        parent ? glm::normalize(glm::inverse(parent->Rotation()) * q) : glm::normalize(q);
    Moved();
}

// Multiplies the scales axis by axis and ignores the rotations between them, so it is not the
// exact scale under a rotated parent with uneven scale.
Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    const Vector3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root downwards, taking off position, then rotation, then scale.
// With position 1, scale 2 and no rotation, local 3 maps to 7, and (7 - 1) / 2 gives 3 again. An
// axis scaled to 0 comes back as 0.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Transform* parent = Parent();
    const Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    return SafeDivide(glm::inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Matrix4 Transform::LocalToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorldMatrix() * local : local;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& self = GetGameObject();
    GameObject* newParent = parent ? &parent->GetGameObject() : nullptr;
    if (newParent == self.Parent()) return;
    // An object cannot become its own descendant.
    if (parent && parent->IsChildOf(*this)) return;

    // The world values and the active state must be read before the parent link changes;
    // afterwards they would be computed under the new parent.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    const bool wasActive = self.ActiveInHierarchy();

    std::unique_ptr<GameObject> owned = SiblingsOf(self).take(self);
    if (!owned) std::abort();  // the tree is broken

    Scene& scene = newParent ? newParent->GetScene() : self.GetScene();
    // The tree's UI elements leave the old parents' counts for the new ones'.
    const std::uint32_t elements = self.uiElementsBelow_;
    // The subtraction wraps: for 3 elements it gives 4294967293, which takes 3 off a 32-bit
    // unsigned count when added.
    if (elements != 0 && self.parent_) self.parent_->CountUiElements(0u - elements);
    self.parent_ = newParent;
    if (elements != 0 && newParent) newParent->CountUiElements(elements);
    // What was kept under the old parent is void from here on, and SetPosition and SetRotation
    // below already compute against the new one.
    Moved();
    GetWorld().BumpHierarchyVersion();
    self.SetSceneOfTree(scene);
    if (newParent) {
        newParent->children_.push_back(std::move(owned));
    } else {
        scene.roots_.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Transform* p = Parent();
        // A world scale of 6 under a parent of scale 2 becomes a local 3.
        localScale_ = p ? SafeDivide(worldScale, p->LossyScale()) : worldScale;
    }

    // The world is told only once the links, the lists and the placement are all in their new
    // state.
    const bool nowActive = self.ActiveInHierarchy();
    if (wasActive != nowActive) {
        if (nowActive) {
            GetWorld().OnActivated(self);
        } else {
            GetWorld().OnDeactivating(self);
        }
    }
}

int Transform::ChildCount() const {
    return static_cast<int>(GetGameObject().Children().size());
}

Transform& Transform::Child(int index) const {
    return GetGameObject().Children().at(static_cast<std::size_t>(index))->GetTransform();
}

// Looks at direct children only; the first match in sibling order wins, and null means none.
Transform* Transform::Find(std::string_view name) const {
    for (const auto& child : GetGameObject().Children())
        if (child->Name() == name) return &child->GetTransform();
    return nullptr;
}

int Transform::SiblingIndex() const {
    const GameObject& self = GetGameObject();
    return static_cast<int>(SiblingsOf(self).IndexOf(self));
}

void Transform::SetSiblingIndex(int index) {
    GameObject& self = GetGameObject();
    auto& siblings = SiblingsOf(self);
    const int from = SiblingIndex();
    if (from < 0) return;
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (to == from) return;
    std::unique_ptr<GameObject> owned = siblings.take(self);
    // The index counts the list without the object, so it is also the final position: moving A to
    // 2 in A B C D leaves B C D, then gives B C A D.
    siblings.insert(static_cast<std::size_t>(to), std::move(owned));
}

// A transform counts as a child of itself, which also makes SetParent refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return *t;
}

// A flagged transform has all its ancestors flagged too, so the walk may stop at the first flag it
// meets.
void Transform::WatchPositions() const {
    for (const Transform* t = this; t && !t->watchesPositions_; t = t->Parent())
        t->watchesPositions_ = true;
}

void Transform::WatchRotations() const {
    for (const Transform* t = this; t && !t->watchesRotations_; t = t->Parent())
        t->watchesRotations_ = true;
}

void Transform::Forget(bool rotations) {
    positionKept_ = false;
    watchesPositions_ = false;
    if (rotations) {
        rotationKept_ = false;
        watchesRotations_ = false;
    }
    for (const auto& child : GetGameObject().Children()) {
        Transform& t = child->GetTransform();
        // An unflagged child has nothing kept anywhere below it, so its whole branch is skipped. A
        // pure move leaves the rotation flags standing for a later turn.
        if (t.watchesPositions_ || (rotations && t.watchesRotations_)) t.Forget(rotations);
    }
}

void Transform::Journal() {
    World& world = GetWorld();
    if (!world.KeepsMoveJournal()) return;
    world.NoteMoved(*this);
    journaled_ = true;
}

void Transform::Reflect(Fields& f) {
    // Fields may be written through here; cached placements must not trust the old version.
    Moved();
    f("localPosition", localPosition_);
    f("localRotation", localRotation_);
    f("localScale", localScale_);
}

}  // namespace duorun
