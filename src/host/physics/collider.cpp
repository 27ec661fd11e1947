/*
 * Turns a collider's local box or sphere into world-space shapes and bounds, and keeps the world's
 * physics state told about it. Enabling adds the collider to Physics; disabling or destroying
 * removes it. While slot_ is non-negative, a change of the shape's parameters also marks that slot
 * dirty. Placement runs through an Affine composed up the parent chain, which each concrete shape
 * applies to its own centre and extents.
 */
#include "host/physics/collider.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/physics/physics.h"

namespace duorun {

Affine Affine::LocalOf(const Transform& transform) {
    const glm::mat3 rotation = glm::mat3_cast(transform.LocalRotation());
    const Vector3 scale = transform.LocalScale();
    Affine a;
    // Scaling the rotation's columns applies scale before rotation: with scale (2,1,1) and a
    // quarter turn about z, the local point (1,0,0) becomes (2,0,0), then (0,2,0).
    a.linear = glm::mat3(rotation[0] * scale.x, rotation[1] * scale.y, rotation[2] * scale.z);
    a.translation = transform.LocalPosition();
    return a;
}

Affine Affine::WorldOf(const Transform& transform) {
    Affine world = LocalOf(transform);
    // Each parent's map goes on the outside, so the walk must run from the object up to the root.
    // Nothing is cached here, so the cost grows with depth.
    for (const Transform* p = transform.Parent(); p; p = p->Parent())
        world = LocalOf(*p).Then(world);
    return world;
}

Collider::~Collider() {
    if (slot_ < 0) return;
    // TryGet rather than Get, so that destruction never creates a physics state just to leave it.
    if (Physics* physics = GetWorld().TryGet<Physics>()) physics->Remove(*this);
}

WorldShape Collider::ComputeWorldShape() const {
    return ShapeThrough(Affine::WorldOf(GetTransform()));
}

Aabb Collider::WorldBounds() const {
    return BoundsThrough(Affine::WorldOf(GetTransform()));
}

bool Collider::PlaceThrough(const Affine& m, Aabb& bounds, WorldShape&) const {
    bounds = BoundsThrough(m);
    return false;
}

void Collider::ShapeChanged() {
    // The count rises even outside the simulation, where there is no slot to mark.
    ++shapeVersion_;
    if (slot_ < 0) return;
    if (Physics* physics = GetWorld().TryGet<Physics>())
        physics->MarkDirty(static_cast<std::uint32_t>(slot_));
}

void Collider::Reflect(Fields& f) {
    f("isTrigger", isTrigger_);
}

void Collider::OnEnable() {
    GetWorld().Get<Physics>().Add(*this);
}

void Collider::OnDisable() {
    if (slot_ >= 0) GetWorld().Get<Physics>().Remove(*this);
}

WorldShape BoxCollider::ShapeThrough(const Affine& m) const {
    const Vector3 half = size_ * 0.5f;
    return WorldShape::Box(m.ApplyToPoint(center_), m.linear[0] * half.x, m.linear[1] * half.y,
                           m.linear[2] * half.z);
}

Aabb BoxCollider::BoundsThrough(const Affine& m) const {
    const Vector3 half = glm::abs(size_ * 0.5f);
    const Vector3 c = m.ApplyToPoint(center_);
    // Absolute axis vectors add up to the tightest world-aligned half extent. A box of size 2
    // turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x. Taking abs of the half size
    // keeps min from passing max.
    const Vector3 extent = glm::abs(m.linear[0]) * half.x + glm::abs(m.linear[1]) * half.y +
                           glm::abs(m.linear[2]) * half.z;
    return {c - extent, c + extent};
}

bool BoxCollider::PlaceThrough(const Affine& m, Aabb& bounds, WorldShape&) const {
    // The box's exact shape takes more work: it waits until a pair or a ray needs it.
    const Vector3 half = glm::abs(size_ * 0.5f);
    const Vector3 c = m.ApplyToPoint(center_);
    const Vector3 extent = glm::abs(m.linear[0]) * half.x + glm::abs(m.linear[1]) * half.y +
                           glm::abs(m.linear[2]) * half.z;
    bounds.min = c - extent;
    bounds.max = c + extent;
    return false;
}

void BoxCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    // Fields may be written through here; a cached placement must not trust the old shape.
    ShapeChanged();
    f("center", center_);
    f("size", size_);
}

void SphereCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    // Counts as a change on every pass, whether or not f writes a field.
    ShapeChanged();
    f("center", center_);
    f("radius", radius_);
}

float SphereCollider::WorldRadius(const Affine& m) const {
    // Column lengths are the axis scales. The largest one keeps the shape a sphere under uneven
    // scale: radius 0.5 with scale (1,3,2) gives 1.5.
    const float scale =
        std::max({glm::length(m.linear[0]), glm::length(m.linear[1]), glm::length(m.linear[2])});
    return std::abs(radius_) * scale;
}

WorldShape SphereCollider::ShapeThrough(const Affine& m) const {
    return WorldShape::Sphere(m.ApplyToPoint(center_), WorldRadius(m));
}

Aabb SphereCollider::BoundsThrough(const Affine& m) const {
    const Vector3 c = m.ApplyToPoint(center_);
    const Vector3 extent(WorldRadius(m));
    return {c - extent, c + extent};
}

bool SphereCollider::PlaceThrough(const Affine& m, Aabb& bounds, WorldShape& shape) const {
    // One centre and radius for both (the same expressions as the two functions above).
    const Vector3 c = m.ApplyToPoint(center_);
    const float radius = WorldRadius(m);
    const Vector3 extent(radius);
    bounds.min = c - extent;
    bounds.max = c + extent;
    shape.SetSphere(c, radius);
    // True tells the caller that shape is filled in, unlike the box, which leaves it untouched.
    return true;
}

// A negative extent turns the shape inside out; content must not give one.
DUORUN_REGISTER_COMPONENT(BoxCollider, .OnePerObject().Check([](const BoxCollider& c) {
    const Vector3 size = c.Size();
    // One negative edge is enough to fail; zero passes, since a flat box is allowed.
    return size.x < 0 || size.y < 0 || size.z < 0 ? FieldFault{"size", "a size cannot be negative"}
                                                  : FieldFault{};
}))

DUORUN_REGISTER_COMPONENT(SphereCollider, .OnePerObject().Check([](const SphereCollider& c) {
    return c.Radius() < 0 ? FieldFault{"radius", "a radius cannot be negative"} : FieldFault{};
}))

}  // namespace duorun
