// Transform: placement of a scene object and the node of the object tree.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/component.h"
#include "host/core/math.h"

namespace duorun {

class GameObject;

class Transform final : public Component {
public:
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        MovedOnly();
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = glm::normalize(q);
        Moved();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Moved();
    }
    Vector3 LocalEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
    // Product of the scales up the tree (rotation-free approximation).
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const {
        return glm::inverse(Rotation()) * world;
    }
    Matrix4 LocalToWorldMatrix() const;

    // The parent's transform / null at the root of a scene.
    Transform* Parent() const;
    // Moves this object under `parent` (null: to the root of its scene). With
    // `worldPositionStays` the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform& Child(int index) const;
    // The first direct child with that name / null.
    Transform* Find(std::string_view name) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

    // Counts the changes of this transform's own placement (and of its parent); caches of
    // world placement compare it, together with World::HierarchyVersion(), to know whether
    // anything moved.
    std::uint32_t Version() const { return version_; }

    void Reflect(Fields& fields) override;
    std::string_view TypeName() const override { return "Transform"; }

private:
    friend class GameObject;
    friend class World;
    Transform() = default;

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    std::uint32_t version_ = 0;
    // listed in the world's journal of moved transforms and not yet read from it
    bool journaled_ = false;
    // The world placement, worked out when first asked and kept until this transform or one
    // above it changes. A transform watches positions (rotations) when it or one below it
    // keeps a position (rotation); so a change above an unwatching transform has nothing there
    // to forget. Rotations depend on no position: a move that only shifts keeps them.
    mutable bool positionKept_ = false;
    mutable bool rotationKept_ = false;
    mutable bool watchesPositions_ = false;
    mutable bool watchesRotations_ = false;
    mutable Vector3 position_{0, 0, 0};
    mutable Quaternion rotation_{1, 0, 0, 0};

    // Counts the change, forgets the kept placements here and below, and lists the transform
    // in the world's journal of moved transforms (when the world keeps one), once until the
    // journal is read.
    void Moved() {
        ++version_;
        if (watchesPositions_ || watchesRotations_) Forget(true);
        if (!journaled_) Journal();
    }
    // The same for a change of the local position alone: the rotations stay.
    void MovedOnly() {
        ++version_;
        if (watchesPositions_) Forget(false);
        if (!journaled_) Journal();
    }
    void Journal();
    void Forget(bool rotations);
    void WatchPositions() const;
    void WatchRotations() const;
};

}  // namespace duorun
