// Colliders: the shapes that physics contacts and ray casts see. A collider takes part while
// it is enabled and its object is active in the hierarchy; its shape is given in the object's
// local space and follows the object's transform (position, rotation and scale).
#pragma once

#include <string_view>

#include "host/core/component.h"
#include "host/core/math.h"
#include "host/physics/shapes.h"

namespace duorun {

class Transform;

// A linear map plus a translation: where an object's local space lands in the world.
struct Affine {
    glm::mat3 linear{1.0f};
    Vector3 translation{0, 0, 0};

    Vector3 ApplyToPoint(const Vector3& p) const { return linear * p + translation; }
    // This map after `inner`: first `inner`, then this one.
    Affine Then(const Affine& inner) const {
        return {linear * inner.linear, linear * inner.translation + translation};
    }
    // The map of a transform's local placement into its parent's space.
    static Affine LocalOf(const Transform& transform);
    // The map of a transform's local space into the world.
    static Affine WorldOf(const Transform& transform);
};

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports contacts exactly like a solid collider (nothing here pushes bodies
    // apart); ray casts can be asked to leave triggers out.
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }

    // True while the collider takes part in contacts and ray casts.
    bool InSimulation() const { return slot_ >= 0; }

    // The shape where the object stands now.
    WorldShape ComputeWorldShape() const;
    Aabb WorldBounds() const;
    // The shape, and its bounds, placed through `localToWorld`.
    virtual WorldShape ShapeThrough(const Affine& localToWorld) const = 0;
    virtual Aabb BoundsThrough(const Affine& localToWorld) const = 0;
    // Writes BoundsThrough(localToWorld) to `bounds` and, where it comes at no extra cost,
    // ShapeThrough(localToWorld) to `shape`; true when it wrote the shape.
    virtual bool PlaceThrough(const Affine& localToWorld, Aabb& bounds, WorldShape& shape) const;

    // Counts changes of the shape's own parameters (centre, size, radius).
    std::uint32_t ShapeVersion() const { return shapeVersion_; }

    void Reflect(Fields& fields) override;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;
    // The shape's own parameters changed: a collider in the simulation is placed again.
    void ShapeChanged();

private:
    friend class Physics;

    bool isTrigger_ = false;
    // index of the collider's slot in the world's physics state / -1 while it takes no part
    int slot_ = -1;
    std::uint32_t shapeVersion_ = 0;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const Vector3& center, const Vector3& size) : center_(center), size_(size) {}

    Vector3 Center() const { return center_; }
    void SetCenter(const Vector3& center) {
        center_ = center;
        ShapeChanged();
    }
    // Edge lengths in local units; a zero edge makes a flat box.
    Vector3 Size() const { return size_; }
    void SetSize(const Vector3& size) {
        size_ = size;
        ShapeChanged();
    }

    WorldShape ShapeThrough(const Affine& localToWorld) const override;
    Aabb BoundsThrough(const Affine& localToWorld) const override;
    bool PlaceThrough(const Affine& localToWorld, Aabb& bounds, WorldShape& shape) const override;
    void Reflect(Fields& fields) override;

private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(const Vector3& center, float radius) : center_(center), radius_(radius) {}

    Vector3 Center() const { return center_; }
    void SetCenter(const Vector3& center) {
        center_ = center;
        ShapeChanged();
    }
    // Radius in local units, scaled by the largest axis of the object's scale.
    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeChanged();
    }

    WorldShape ShapeThrough(const Affine& localToWorld) const override;
    Aabb BoundsThrough(const Affine& localToWorld) const override;
    bool PlaceThrough(const Affine& localToWorld, Aabb& bounds, WorldShape& shape) const override;
    void Reflect(Fields& fields) override;

private:
    float WorldRadius(const Affine& localToWorld) const;

    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

}  // namespace duorun
