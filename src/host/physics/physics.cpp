#include "host/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "host/core/game_object.h"
#include "host/core/slot_reuse.h"
#include "host/core/world.h"
#include "host/physics/collider.h"

namespace duorun {
namespace {

// Bounds that would cover more cells than this skip the grid and meet every body's collider
// directly.
constexpr std::int64_t kMaxCellsPerCollider = 64;
// Cell coordinates beyond this skip the grid too, rather than risk overflow.
constexpr float kMaxCellCoordinate = 1e8f;

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::uint32_t LowOf(std::uint64_t key) {
    return static_cast<std::uint32_t>(key & 0xffffffffu);
}
std::uint32_t HighOf(std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32);
}

bool ByKey(const auto& a, const auto& b) {
    return a.key < b.key;
}

// Where a transform's local space lands, given where its parent's lands. Most objects are
// neither turned nor scaled against their parent: they only move the parent's map.
Affine PlacedUnder(const Affine& parent, const Transform& t) {
    const Quaternion q = t.LocalRotation();
    const Vector3 scale = t.LocalScale();
    if (q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && scale == Vector3(1.0f))
        return {parent.linear, parent.ApplyToPoint(t.LocalPosition())};
    return parent.Then(Affine::LocalOf(t));
}

}  // namespace

Physics::Physics(World& world) : world_(world) {
    world_.AddFrameHook(FramePhase::Physics, this, [this] { DetectContacts(); });
}

Physics::~Physics() {
    world_.RemoveFrameHooks(this);
    // Colliders that outlive the physics state (during the world's tear-down) must not
    // reach back into it.
    for (Slot& s : slots_)
        if (s.collider) s.collider->slot_ = -1;
}

void Physics::SetCellSize(float size) {
    if (std::isfinite(size) && size > 0.0f) cellSize_ = size;
}

// ---- membership -----------------------------------------------------------------------------

void Physics::Add(Collider& collider) {
    if (collider.slot_ >= 0) return;
    const std::uint32_t index = TakeSlot(slots_, freeSlots_);
    Slot& s = slots_[index];
    s.collider = &collider;
    s.object = &collider.GetGameObject();
    s.bodyObject = nullptr;
    s.queryStamp = 0;
    s.shapePass = 0;
    s.placed = false;
    s.sequence = nextSequence_++;
    collider.slot_ = static_cast<int>(index);
    ++liveColliders_;
}

void Physics::Remove(Collider& collider) {
    if (collider.slot_ < 0) return;
    const auto index = static_cast<std::uint32_t>(collider.slot_);
    std::erase_if(touching_, [index](const Pair& p) {
        return HighOf(p.key) == index || LowOf(p.key) == index;
    });
    Slot& s = slots_[index];
    s.collider = nullptr;
    s.object = nullptr;
    s.bodyObject = nullptr;
    if (++s.generation == 0) s.generation = 1;
    freeSlots_.push_back(index);
    collider.slot_ = -1;
    --liveColliders_;
}

void Physics::AddBody(const GameObject& object) {
    ++bodyVersion_;
    bodyObjects_.insert(std::lower_bound(bodyObjects_.begin(), bodyObjects_.end(), &object),
                        &object);
}

void Physics::RemoveBody(const GameObject& object) {
    ++bodyVersion_;
    auto it = std::lower_bound(bodyObjects_.begin(), bodyObjects_.end(), &object);
    if (it != bodyObjects_.end() && *it == &object) bodyObjects_.erase(it);
}

bool Physics::IsBodyObject(const GameObject* object) const {
    return std::binary_search(bodyObjects_.begin(), bodyObjects_.end(), object);
}

bool Physics::AreTouching(const Collider& a, const Collider& b) const {
    if (a.slot_ < 0 || b.slot_ < 0) return false;
    const std::uint64_t key =
        KeyOf(static_cast<std::uint32_t>(a.slot_), static_cast<std::uint32_t>(b.slot_));
    auto it = std::lower_bound(touching_.begin(), touching_.end(), key,
                               [](const Pair& p, std::uint64_t k) { return p.key < k; });
    return it != touching_.end() && it->key == key;
}

// ---- placing --------------------------------------------------------------------------------

void Physics::PlaceAll() {
    if (++pass_ == 0) {
        for (Ancestor& a : ancestors_) a.pass = 0;
        for (Slot& s : slots_) {
            s.shapePass = 0;
            s.placed = false;
        }
        pass_ = 1;
    }
    const bool anyBodies = !bodyObjects_.empty();
    const std::uint64_t hierarchy = world_.HierarchyVersion();
    for (Slot& s : slots_) {
        if (!s.collider) continue;
        const GameObject* object = s.object;
        // Most colliders stand still: when nothing up their chain of parents changed, the
        // placement, bounds and exact shape of the last pass still hold.
        std::uint64_t chain = 0;
        for (const GameObject* o = object; o; o = o->Parent()) chain += o->GetTransform().Version();
        if (s.placed && s.chainVersion == chain && s.hierarchyVersion == hierarchy &&
            s.shapeVersion == s.collider->ShapeVersion() && s.bodyVersion == bodyVersion_) {
            if (s.shapePass == pass_ - 1) s.shapePass = pass_;
            continue;
        }
        const GameObject* body = anyBodies && IsBodyObject(object) ? object : nullptr;
        if (const GameObject* parent = object->Parent()) {
            const Ancestor& above = AncestorOf(*parent);
            s.world = PlacedUnder(above.world, object->GetTransform());
            if (!body) body = above.body;
        } else {
            s.world = Affine::LocalOf(object->GetTransform());
        }
        s.bodyObject = body;
        s.bounds = s.collider->BoundsThrough(s.world);
        s.invalid = !IsFinite(s.bounds.min) || !IsFinite(s.bounds.max);
        s.chainVersion = chain;
        s.hierarchyVersion = hierarchy;
        s.shapeVersion = s.collider->ShapeVersion();
        s.bodyVersion = bodyVersion_;
        s.placed = true;
    }
}

const Physics::Ancestor& Physics::AncestorOf(const GameObject& object) {
    const auto address = reinterpret_cast<std::uintptr_t>(&object);
    const std::size_t index = ((address >> 4) ^ (address >> 12)) & (ancestors_.size() - 1);
    if (ancestors_[index].object == &object && ancestors_[index].pass == pass_)
        return ancestors_[index];
    Ancestor a;
    a.object = &object;
    a.pass = pass_;
    const bool isBody = !bodyObjects_.empty() && IsBodyObject(&object);
    if (const GameObject* parent = object.Parent()) {
        // Read before this entry is written: the parent may share its place in the cache.
        const Ancestor& above = AncestorOf(*parent);
        a.world = PlacedUnder(above.world, object.GetTransform());
        a.body = isBody ? &object : above.body;
    } else {
        a.world = Affine::LocalOf(object.GetTransform());
        a.body = isBody ? &object : nullptr;
    }
    ancestors_[index] = a;
    return ancestors_[index];
}

const WorldShape& Physics::ShapeOf(Slot& slot) {
    if (slot.shapePass != pass_) {
        slot.shape = slot.collider->ShapeThrough(slot.world);
        slot.shapePass = pass_;
    }
    return slot.shape;
}

// ---- broad phase ----------------------------------------------------------------------------

bool Physics::CellRange(const Aabb& bounds, glm::ivec3& lo, glm::ivec3& hi) const {
    const float inverse = 1.0f / cellSize_;
    const Vector3 a = glm::floor(bounds.min * inverse);
    const Vector3 b = glm::floor(bounds.max * inverse);
    if (glm::any(glm::greaterThan(glm::abs(a), Vector3(kMaxCellCoordinate))) ||
        glm::any(glm::greaterThan(glm::abs(b), Vector3(kMaxCellCoordinate))))
        return false;
    lo = glm::ivec3(a);
    hi = glm::ivec3(b);
    const glm::i64vec3 span = glm::i64vec3(hi - lo) + std::int64_t(1);
    return span.x * span.y * span.z <= kMaxCellsPerCollider;
}

std::uint32_t Physics::Bucket(const glm::ivec3& cell) const {
    const std::uint32_t h = static_cast<std::uint32_t>(cell.x) * 73856093u ^
                            static_cast<std::uint32_t>(cell.y) * 19349663u ^
                            static_cast<std::uint32_t>(cell.z) * 83492791u;
    return h & static_cast<std::uint32_t>(buckets_.size() - 1);
}

void Physics::BuildBodyGrid() {
    if (bodyObjects_.size() <= kDirectBodyColliders) {
        // Few bodies: gather their colliders; the grid is only built when it will be used.
        bodySlots_.clear();
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            const Slot& s = slots_[i];
            if (s.collider && s.bodyObject && !s.invalid) bodySlots_.push_back(i);
        }
        if (bodySlots_.size() <= kDirectBodyColliders) return;
    }
    entries_.clear();
    bodySlots_.clear();
    wideBodySlots_.clear();
    bodyBounds_ = {Vector3(kInfiniteDistance), Vector3(-kInfiniteDistance)};
    std::size_t total = 0;
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (!s.collider || !s.bodyObject || s.invalid) continue;
        bodySlots_.push_back(i);
        bodyBounds_.min = glm::min(bodyBounds_.min, s.bounds.min);
        bodyBounds_.max = glm::max(bodyBounds_.max, s.bounds.max);
        glm::ivec3 lo;
        glm::ivec3 hi;
        if (!CellRange(s.bounds, lo, hi)) {
            wideBodySlots_.push_back(i);
            continue;
        }
        const glm::ivec3 span = hi - lo + 1;
        total += static_cast<std::size_t>(span.x * span.y * span.z);
    }
    std::size_t bucketCount = 16;
    while (bucketCount < total * 2) bucketCount *= 2;
    if (buckets_.size() < bucketCount) buckets_.resize(bucketCount);
    std::fill(buckets_.begin(), buckets_.end(), -1);
    for (std::uint32_t i : bodySlots_) {
        glm::ivec3 lo;
        glm::ivec3 hi;
        if (!CellRange(slots_[i].bounds, lo, hi)) continue;
        for (int x = lo.x; x <= hi.x; ++x)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int z = lo.z; z <= hi.z; ++z) {
                    const glm::ivec3 cell(x, y, z);
                    std::int32_t& head = buckets_[Bucket(cell)];
                    entries_.push_back({cell, i, head});
                    head = static_cast<std::int32_t>(entries_.size() - 1);
                }
    }
}

void Physics::QueryBodies(std::uint32_t index) {
    const Aabb& bounds = slots_[index].bounds;
    glm::ivec3 lo;
    glm::ivec3 hi;
    if (!CellRange(bounds, lo, hi)) {
        for (std::uint32_t j : bodySlots_) TryPair(index, j);
        return;
    }
    if (++queryCounter_ == 0) {
        for (Slot& other : slots_) other.queryStamp = 0;
        queryCounter_ = 1;
    }
    for (int x = lo.x; x <= hi.x; ++x)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int z = lo.z; z <= hi.z; ++z) {
                const glm::ivec3 cell(x, y, z);
                for (std::int32_t e = buckets_[Bucket(cell)]; e >= 0; e = entries_[e].next) {
                    const GridEntry& entry = entries_[e];
                    if (entry.cell != cell) continue;
                    Slot& other = slots_[entry.slot];
                    if (other.queryStamp == queryCounter_) continue;
                    other.queryStamp = queryCounter_;
                    TryPair(index, entry.slot);
                }
            }
    for (std::uint32_t j : wideBodySlots_) TryPair(index, j);
}

void Physics::TryPair(std::uint32_t index, std::uint32_t body) {
    if (index == body) return;
    Slot& a = slots_[index];
    Slot& b = slots_[body];
    // Two bodies' colliders find each other twice; the lower slot's query keeps the pair.
    if (a.bodyObject && body < index) return;
    if (a.object == b.object || a.bodyObject == b.bodyObject) return;
    if (!a.bounds.Intersects(b.bounds) || !ShapesOverlap(ShapeOf(a), ShapeOf(b))) return;
    const bool aLow = index < body;
    found_.push_back({KeyOf(index, body), aLow ? a.generation : b.generation,
                      aLow ? b.generation : a.generation});
}

// ---- the step -------------------------------------------------------------------------------

void Physics::DetectContacts() {
    if (detecting_) return;
    detecting_ = true;
    found_.clear();
    if (!bodyObjects_.empty()) {
        PlaceAll();
        BuildBodyGrid();
        if (bodySlots_.size() <= kDirectBodyColliders) {
            // A few body colliders (a runner, say): testing every collider's bounds against
            // each of them is cheaper than the grid, and does not suffer when the bodies lie
            // far apart.
            for (std::uint32_t i = 0; i < slots_.size(); ++i) {
                const Slot& s = slots_[i];
                if (!s.collider || s.invalid) continue;
                for (std::uint32_t j : bodySlots_)
                    if (s.bounds.Intersects(slots_[j].bounds)) TryPair(i, j);
            }
        } else {
            for (std::uint32_t i = 0; i < slots_.size(); ++i) {
                const Slot& s = slots_[i];
                if (!s.collider || s.invalid || !s.bounds.Intersects(bodyBounds_)) continue;
                QueryBodies(i);
            }
        }
        std::sort(found_.begin(), found_.end(), ByKey<Pair, Pair>);
    }
    started_.clear();
    std::set_difference(found_.begin(), found_.end(), touching_.begin(), touching_.end(),
                        std::back_inserter(started_), ByKey<Pair, Pair>);
    touching_.swap(found_);
    Deliver();
    detecting_ = false;
}

void Physics::Deliver() {
    // What to tell is settled before anyone hears: callbacks may switch colliders off, free
    // their slots and fill them with new ones.
    deliveries_.clear();
    for (const Pair& p : started_) {
        const Slot& a = slots_[HighOf(p.key)];
        const Slot& b = slots_[LowOf(p.key)];
        const bool aFirst = a.sequence < b.sequence;
        const Slot& first = aFirst ? a : b;
        const Slot& second = aFirst ? b : a;
        deliveries_.push_back({first.sequence, second.sequence, Ref<GameObject>(first.object),
                               Ref<GameObject>(second.object)});
    }
    started_.clear();
    std::sort(deliveries_.begin(), deliveries_.end(), [](const Delivery& x, const Delivery& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    for (const Delivery& d : deliveries_) {
        GameObject* first = d.firstObject.Get();
        GameObject* second = d.secondObject.Get();
        if (!first || !second || !first->ActiveInHierarchy() || !second->ActiveInHierarchy())
            continue;
        world_.DeliverContact(*first, *second);
        first = d.firstObject.Get();
        second = d.secondObject.Get();
        if (first && second) world_.DeliverContact(*second, *first);
    }
    deliveries_.clear();
}

// ---- ray casts ------------------------------------------------------------------------------

void Physics::CastRay(const Vector3& origin, const Vector3& direction, std::vector<RayHit>& hits,
                      float maxDistance, TriggerQuery triggers) {
    hits.clear();
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !std::isfinite(length) || !(maxDistance >= 0.0f) || !IsFinite(origin))
        return;
    const Vector3 dir = direction / length;
    PlaceAll();
    for (Slot& s : slots_) {
        if (!s.collider || s.invalid) continue;
        if (triggers == TriggerQuery::Exclude && s.collider->IsTrigger()) continue;
        if (!RayHitsAabb(origin, dir, maxDistance, s.bounds)) continue;
        RayShapeHit hit;
        if (!RayHitsShape(origin, dir, maxDistance, ShapeOf(s), hit)) continue;
        hits.push_back(
            {Ref<Collider>(s.collider), origin + dir * hit.distance, hit.normal, hit.distance});
    }
    // Equal distances in the order the colliders entered the simulation: the slots they
    // occupy depend on what was freed before.
    const auto sequenceOf = [this](const RayHit& h) {
        return slots_[static_cast<std::uint32_t>(h.collider.Get()->slot_)].sequence;
    };
    std::sort(hits.begin(), hits.end(), [&](const RayHit& a, const RayHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return sequenceOf(a) < sequenceOf(b);
    });
}

std::vector<RayHit> Physics::CastRay(const Vector3& origin, const Vector3& direction,
                                     float maxDistance, TriggerQuery triggers) {
    std::vector<RayHit> hits;
    CastRay(origin, direction, hits, maxDistance, triggers);
    return hits;
}

bool Physics::CastRayNearest(const Vector3& origin, const Vector3& direction, RayHit& hit,
                             float maxDistance, TriggerQuery triggers) {
    CastRay(origin, direction, rayScratch_, maxDistance, triggers);
    if (rayScratch_.empty()) return false;
    hit = rayScratch_.front();
    return true;
}

}  // namespace duorun
