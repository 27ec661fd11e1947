#include "host/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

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

// Builds what `make` returns straight into `target`: the callee writes it in place, instead of
// into a temporary that is copied over at once (a copy that reads, in wide loads, what was
// just written in narrow stores, and so waits for them).
template <class T, class F>
void BuildInPlace(T& target, F&& make) {
    static_assert(std::is_trivially_destructible_v<T>);
    new (&target) T(make());
}

// Where a transform's local space lands, given where its parent's lands (`out` must not be
// `parent`). Most objects are neither turned nor scaled against their parent: they only move
// the parent's map.
void PlaceUnder(const Affine& parent, const Transform& t, Affine& out) {
    const Quaternion q = t.LocalRotation();
    const Vector3 scale = t.LocalScale();
    if (q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && scale == Vector3(1.0f)) {
        out.linear = parent.linear;
        out.translation = parent.ApplyToPoint(t.LocalPosition());
        return;
    }
    BuildInPlace(out, [&] { return parent.Then(Affine::LocalOf(t)); });
}

// The same float to the bit (a NaN is the same as itself, 0 is not -0).
bool SameBits(float a, float b) {
    std::uint32_t x;
    std::uint32_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}
bool SameBits(const Vector3& a, const Vector3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// std::floor for the cell arithmetic, without a call into the maths library: exact for every
// float (those of 2^23 and more are whole already; NaN and infinities come back unchanged).
float Floor(float v) {
    if (!(std::abs(v) < 8388608.0f)) return v;
    const float whole = static_cast<float>(static_cast<std::int32_t>(v));
    return whole > v ? whole - 1.0f : whole;
}

// Grid candidates kept for the bodies' colliders, at most (reserved up front).
constexpr std::size_t kMaxBodyCandidates = 512;
// Colliders gathered for moved subtrees, at most (the storage is reserved up front).
constexpr std::size_t kMaxSubtreeSlots = 1024;

// The place of an object's address in a table of `size` entries (a power of two).
std::size_t SlotOfAddress(const void* object, std::size_t size) {
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    return ((address >> 4) ^ (address >> 12)) & (size - 1);
}

// Calls visit(o) for `object` and every object below it.
template <class F>
void VisitSubtree(GameObject& object, F&& visit) {
    visit(object);
    for (const auto& child : object.Children()) VisitSubtree(*child, visit);
}

}  // namespace

Physics::Physics(World& world) : world_(world) {
    // Room for the contacts and ray hits of a busy frame, so that play does not grow them.
    constexpr std::size_t kScratch = 64;
    for (auto* pairs : {&touching_, &found_, &started_}) pairs->reserve(kScratch);
    deliveries_.reserve(kScratch);
    rayScratch_.reserve(kScratch);
    rayCandidates_.reserve(kScratch);
    subtreeSlots_.reserve(kMaxSubtreeSlots);
    bodyCandidates_.reserve(kMaxBodyCandidates);
    bodyQueries_.reserve(kScratch);
    world_.KeepMoveJournal();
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
    if (!std::isfinite(size) || !(size > 0.0f) || size == cellSize_) return;
    cellSize_ = size;
    ClearGrid();
    // Everything goes back into the grid, wherever it stands.
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].collider) {
            slots_[i].placed = false;
            MarkDirty(i);
        }
}

// ---- membership -----------------------------------------------------------------------------

void Physics::Add(Collider& collider) {
    if (collider.slot_ >= 0) return;
    const std::uint32_t index = TakeSlot(slots_, freeSlots_);
    Slot& s = slots_[index];
    const bool listed = s.dirty;
    const std::uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.dirty = listed;
    s.collider = &collider;
    s.object = &collider.GetGameObject();
    s.sequence = nextSequence_++;
    collider.slot_ = static_cast<int>(index);
    ++liveColliders_;
    ++membership_;
    MarkDirty(index);
}

void Physics::Remove(Collider& collider) {
    if (collider.slot_ < 0) return;
    const auto index = static_cast<std::uint32_t>(collider.slot_);
    std::erase_if(touching_, [index](const Pair& p) {
        return HighOf(p.key) == index || LowOf(p.key) == index;
    });
    Slot& s = slots_[index];
    GridRemove(index);
    if (s.inBodyList) {
        bodySlots_.erase(std::find(bodySlots_.begin(), bodySlots_.end(), index));
        s.inBodyList = false;
    }
    s.collider = nullptr;
    s.object = nullptr;
    s.bodyObject = nullptr;
    s.placed = false;
    if (++s.generation == 0) s.generation = 1;
    freeSlots_.push_back(index);
    collider.slot_ = -1;
    --liveColliders_;
    ++membership_;
}

void Physics::AddBody(const GameObject& object) {
    bodiesChanged_ = true;
    bodyObjects_.insert(std::lower_bound(bodyObjects_.begin(), bodyObjects_.end(), &object),
                        &object);
}

void Physics::RemoveBody(const GameObject& object) {
    bodiesChanged_ = true;
    auto it = std::lower_bound(bodyObjects_.begin(), bodyObjects_.end(), &object);
    if (it != bodyObjects_.end() && *it == &object) bodyObjects_.erase(it);
}

void Physics::MarkDirty(std::uint32_t index) {
    Slot& s = slots_[index];
    if (s.dirty) return;
    s.dirty = true;
    dirty_.push_back(index);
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

bool Physics::LocalPlacement::Holds(const Transform& t) const {
    const Quaternion q = t.LocalRotation();
    return SameBits(position, t.LocalPosition()) && SameBits(scale, t.LocalScale()) &&
           SameBits(rotation.w, q.w) && SameBits(rotation.x, q.x) && SameBits(rotation.y, q.y) &&
           SameBits(rotation.z, q.z);
}

void Physics::LocalPlacement::Keep(const Transform& t) {
    position = t.LocalPosition();
    rotation = t.LocalRotation();
    scale = t.LocalScale();
}

void Physics::Refresh() {
    if (bodiesChanged_) {
        // The body above a collider may have changed anywhere.
        bodiesChanged_ = false;
        ForgetAncestors();
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].collider) {
                slots_[i].placed = false;
                MarkDirty(i);
            }
    }
    world_.ReadMoveJournal([this](Transform& moved) {
        // Everything at and below a moved transform stands elsewhere now. A moved object may
        // also be a new one at a freed one's address: its old entry must not be trusted.
        GameObject& object = moved.GetGameObject();
        ForgetAncestor(object);
        MarkSubtree(object);
    });
    if (dirty_.empty()) return;
    if (++pass_ == 0) {
        for (Ancestor& a : ancestors_) a.pass = 0;
        pass_ = 1;
    }
    for (std::size_t k = 0; k < dirty_.size(); ++k) {
        const std::uint32_t index = dirty_[k];
        Slot& s = slots_[index];
        if (!s.dirty) continue;
        s.dirty = false;
        if (s.collider) Place(index);
    }
    dirty_.clear();
}

void Physics::Place(std::uint32_t index) {
    Slot& s = slots_[index];
    const GameObject* object = s.object;
    const Transform& transform = object->GetTransform();
    const GameObject* parent = object->Parent();
    const Ancestor* above = parent ? &AncestorOf(*parent) : nullptr;
    const std::uint64_t parentSerial = above ? above->serial : 0;
    const std::uint32_t version = transform.Version();
    const std::uint32_t shapeVersion = s.collider->ShapeVersion();
    // Placed from the same parent's placement, its own transform set to what it was, with the
    // same shape: it stands where it stood (a transform set again to its own values, as a
    // height kept on flat ground is, moves nothing). Its body is the same too: when the
    // bodies change, every collider is placed anew.
    if (s.placed && s.parentSerial == parentSerial && s.shapeVersion == shapeVersion &&
        (s.version == version || s.local.Holds(transform))) {
        s.version = version;
        return;
    }
    const GameObject* body = !bodyObjects_.empty() && IsBodyObject(object) ? object
                             : above                                       ? above->body
                                                                           : nullptr;
    s.parentSerial = parentSerial;
    s.version = version;
    s.shapeVersion = shapeVersion;
    s.local.Keep(transform);
    if (above) {
        PlaceUnder(above->world, transform, s.world);
    } else {
        BuildInPlace(s.world, [&] { return Affine::LocalOf(transform); });
    }
    s.bodyObject = body;
    s.shapeValid = s.collider->PlaceThrough(s.world, s.bounds, s.shape);
    s.invalid = !IsFinite(s.bounds.min) || !IsFinite(s.bounds.max);
    s.placed = true;
    const bool isBody = body != nullptr;
    if (isBody != s.inBodyList) {
        if (isBody) {
            bodySlots_.push_back(index);
        } else {
            bodySlots_.erase(std::find(bodySlots_.begin(), bodySlots_.end(), index));
        }
        s.inBodyList = isBody;
    }
    if (isBody || s.invalid) {
        GridRemove(index);
        return;
    }
    glm::ivec2 lo;
    glm::ivec2 hi;
    const bool fits = CellRange(s.bounds, lo, hi);
    if (fits && s.inGrid && lo == s.lo && hi == s.hi) return;
    GridRemove(index);
    if (!fits) {
        // Looked at by every query; the grid's bounds, which rays walk, leave it out.
        s.wide = true;
        wideSlots_.push_back(index);
        ++gridVersion_;
        return;
    }
    gridBounds_.min = glm::min(gridBounds_.min, s.bounds.min);
    gridBounds_.max = glm::max(gridBounds_.max, s.bounds.max);
    s.lo = lo;
    s.hi = hi;
    GridInsert(index);
}

const Physics::Ancestor& Physics::AncestorOf(const GameObject& object) {
    const std::size_t index = SlotOfAddress(&object, ancestors_.size());
    if (ancestors_[index].object == &object && ancestors_[index].pass == pass_)
        return ancestors_[index];
    const GameObject* parent = object.Parent();
    const Transform& transform = object.GetTransform();
    const Ancestor* above = parent ? &AncestorOf(*parent) : nullptr;
    const std::uint64_t parentSerial = above ? above->serial : 0;
    Ancestor& entry = ancestors_[index];
    const std::uint32_t version = transform.Version();
    // The parent may share this entry's place: then `entry` holds the parent now.
    const bool sameChain =
        entry.object == &object && entry.parent == parent && entry.parentSerial == parentSerial;
    // Unmoved, or moved back onto the very values it had (or a new object there, made the
    // same): the entry holds as it is. Its body holds too: when the bodies change, every
    // entry is dropped.
    if (sameChain && ((!entry.stale && entry.version == version) || entry.local.Holds(transform))) {
        entry.version = version;
        entry.stale = false;
        entry.pass = pass_;
        return entry;
    }
    const bool isBody = !bodyObjects_.empty() && IsBodyObject(&object);
    // Read before the entry is written: `above` may be that entry.
    const GameObject* body = isBody ? &object : above ? above->body : nullptr;
    entry.local.Keep(transform);
    if (!above) {
        BuildInPlace(entry.world, [&] { return Affine::LocalOf(transform); });
    } else if (above != &entry) {
        PlaceUnder(above->world, transform, entry.world);
    } else {
        Affine world;
        PlaceUnder(above->world, transform, world);
        entry.world = world;
    }
    entry.serial = nextSerial_++;
    entry.object = &object;
    entry.parent = parent;
    entry.version = version;
    entry.pass = pass_;
    entry.stale = false;
    entry.parentSerial = parentSerial;
    entry.body = body;
    return entry;
}

void Physics::ForgetAncestor(const GameObject& object) {
    Ancestor& entry = ancestors_[SlotOfAddress(&object, ancestors_.size())];
    if (entry.object == &object) entry.stale = true;
}

void Physics::ForgetAncestors() {
    for (Ancestor& a : ancestors_) a.object = nullptr;
}

void Physics::MarkSubtree(GameObject& object) {
    if (subtreesMembership_ != membership_ || subtreesHierarchy_ != world_.HierarchyVersion()) {
        subtreesMembership_ = membership_;
        subtreesHierarchy_ = world_.HierarchyVersion();
        for (Subtree& t : subtrees_) t.object = nullptr;
        subtreeSlots_.clear();
    }
    Subtree& entry = subtrees_[SlotOfAddress(&object, subtrees_.size())];
    if (entry.object == &object) {
        for (std::uint32_t k = entry.begin; k < entry.begin + entry.count; ++k)
            MarkDirty(subtreeSlots_[k]);
        return;
    }
    const std::size_t begin = subtreeSlots_.size();
    bool full = false;
    VisitSubtree(object, [&](GameObject& o) {
        for (const auto& c : o.Components())
            if (auto* collider = ComponentCast<Collider>(c.get());
                collider && collider->slot_ >= 0) {
                const auto index = static_cast<std::uint32_t>(collider->slot_);
                MarkDirty(index);
                if (subtreeSlots_.size() < kMaxSubtreeSlots) {
                    subtreeSlots_.push_back(index);
                } else {
                    full = true;
                }
            }
    });
    if (full) {
        // Too many to keep (a large subtree, or many gathered since the last change): start
        // over with the next one.
        for (Subtree& t : subtrees_) t.object = nullptr;
        subtreeSlots_.clear();
        return;
    }
    const std::size_t count = subtreeSlots_.size() - begin;
    entry = {&object, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(count)};
}

const WorldShape& Physics::ShapeOf(Slot& slot) {
    if (!slot.shapeValid) {
        BuildInPlace(slot.shape, [&] { return slot.collider->ShapeThrough(slot.world); });
        slot.shapeValid = true;
    }
    return slot.shape;
}

// ---- the grid -------------------------------------------------------------------------------

glm::ivec2 Physics::CellOf(float x, float z) const {
    const float inverse = 1.0f / cellSize_;
    // Held to the grid's reach (not a number to its low end), so the conversion is defined for
    // points however far out.
    const auto cell = [](float v) {
        if (!(v >= -kMaxCellCoordinate)) return static_cast<int>(-kMaxCellCoordinate);
        return static_cast<int>(std::min(v, kMaxCellCoordinate));
    };
    return {cell(Floor(x * inverse)), cell(Floor(z * inverse))};
}

bool Physics::CellRange(const Aabb& bounds, glm::ivec2& lo, glm::ivec2& hi) const {
    const float inverse = 1.0f / cellSize_;
    const float x0 = Floor(bounds.min.x * inverse);
    const float z0 = Floor(bounds.min.z * inverse);
    const float x1 = Floor(bounds.max.x * inverse);
    const float z1 = Floor(bounds.max.z * inverse);
    for (float v : {x0, z0, x1, z1})
        if (!(std::abs(v) <= kMaxCellCoordinate)) return false;
    lo = {static_cast<int>(x0), static_cast<int>(z0)};
    hi = {static_cast<int>(x1), static_cast<int>(z1)};
    const std::int64_t span = (std::int64_t(hi.x) - lo.x + 1) * (std::int64_t(hi.y) - lo.y + 1);
    return span <= kMaxCellsPerCollider;
}

std::uint32_t Physics::Bucket(const glm::ivec2& cell) const {
    const std::uint32_t h = static_cast<std::uint32_t>(cell.x) * 73856093u ^
                            static_cast<std::uint32_t>(cell.y) * 83492791u;
    return h & static_cast<std::uint32_t>(buckets_.size() - 1);
}

void Physics::GrowBuckets() {
    std::size_t count = buckets_.empty() ? 1024 : buckets_.size() * 2;
    buckets_.assign(count, -1);
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        CellEntry& entry = entries_[e];
        if (entry.slot == UINT32_MAX) continue;
        std::int32_t& head = buckets_[Bucket(entry.cell)];
        entry.next = head;
        head = static_cast<std::int32_t>(e);
    }
}

void Physics::GridInsert(std::uint32_t index) {
    Slot& s = slots_[index];
    const std::size_t cells = static_cast<std::size_t>(s.hi.x - s.lo.x + 1) *
                              static_cast<std::size_t>(s.hi.y - s.lo.y + 1);
    // Free entries keep their place in the free list: the chains are rebuilt around them.
    if (buckets_.empty() || (usedEntries_ + cells) * 2 > buckets_.size()) GrowBuckets();
    for (int x = s.lo.x; x <= s.hi.x; ++x)
        for (int z = s.lo.y; z <= s.hi.y; ++z) {
            const glm::ivec2 cell(x, z);
            std::int32_t e;
            if (freeEntry_ >= 0) {
                e = freeEntry_;
                freeEntry_ = entries_[e].next;
            } else {
                e = static_cast<std::int32_t>(entries_.size());
                entries_.push_back({});
            }
            std::int32_t& head = buckets_[Bucket(cell)];
            entries_[e] = {cell, index, head};
            head = e;
            ++usedEntries_;
        }
    s.inGrid = true;
    ++gridVersion_;
}

void Physics::GridRemove(std::uint32_t index) {
    Slot& s = slots_[index];
    if (s.wide) {
        wideSlots_.erase(std::find(wideSlots_.begin(), wideSlots_.end(), index));
        s.wide = false;
        ++gridVersion_;
    }
    if (!s.inGrid) return;
    ++gridVersion_;
    for (int x = s.lo.x; x <= s.hi.x; ++x)
        for (int z = s.lo.y; z <= s.hi.y; ++z) {
            const glm::ivec2 cell(x, z);
            std::int32_t* link = &buckets_[Bucket(cell)];
            while (*link >= 0) {
                CellEntry& entry = entries_[*link];
                if (entry.slot == index && entry.cell == cell) {
                    const std::int32_t e = *link;
                    *link = entry.next;
                    entry.slot = UINT32_MAX;
                    entry.next = freeEntry_;
                    freeEntry_ = e;
                    --usedEntries_;
                    break;
                }
                link = &entry.next;
            }
        }
    s.inGrid = false;
}

void Physics::ClearGrid() {
    std::fill(buckets_.begin(), buckets_.end(), -1);
    entries_.clear();
    freeEntry_ = -1;
    usedEntries_ = 0;
    wideSlots_.clear();
    for (Slot& s : slots_) s.inGrid = s.wide = false;
    ++gridVersion_;
    gridBounds_ = {Vector3(kInfiniteDistance), Vector3(-kInfiniteDistance)};
}

std::uint32_t Physics::NextQueryStamp() {
    if (++queryCounter_ == 0) {
        for (Slot& other : slots_) other.queryStamp = 0;
        queryCounter_ = 1;
    }
    return queryCounter_;
}

template <class F>
void Physics::VisitCell(const glm::ivec2& cell, std::uint32_t stamp, F&& visit) {
    if (buckets_.empty()) return;
    for (std::int32_t e = buckets_[Bucket(cell)]; e >= 0; e = entries_[e].next) {
        const CellEntry& entry = entries_[e];
        if (entry.cell != cell) continue;
        Slot& other = slots_[entry.slot];
        if (other.queryStamp == stamp) continue;
        other.queryStamp = stamp;
        visit(entry.slot);
    }
}

template <class F>
void Physics::VisitCells(const glm::ivec2& lo, const glm::ivec2& hi, std::uint32_t stamp,
                         F&& visit) {
    for (int x = lo.x; x <= hi.x; ++x)
        for (int z = lo.y; z <= hi.y; ++z) VisitCell(glm::ivec2(x, z), stamp, visit);
    for (std::uint32_t j : wideSlots_) {
        Slot& other = slots_[j];
        if (other.queryStamp == stamp) continue;
        other.queryStamp = stamp;
        visit(j);
    }
}

// ---- the step -------------------------------------------------------------------------------

void Physics::TryPair(std::uint32_t i, std::uint32_t j) {
    Slot& a = slots_[i];
    Slot& b = slots_[j];
    if (a.object == b.object || a.bodyObject == b.bodyObject) return;
    if (!a.bounds.Intersects(b.bounds) || !ShapesOverlap(ShapeOf(a), ShapeOf(b))) return;
    const bool aLow = i < j;
    found_.push_back(
        {KeyOf(i, j), aLow ? a.generation : b.generation, aLow ? b.generation : a.generation});
}

void Physics::DetectContacts() {
    if (detecting_) return;
    detecting_ = true;
    found_.clear();
    Refresh();
    if (queriesGrid_ != gridVersion_ || bodyQueries_.size() != bodySlots_.size() ||
        bodyCandidates_.size() > kMaxBodyCandidates / 2) {
        // Gathered again as the bodies' colliders ask.
        queriesGrid_ = gridVersion_;
        bodyQueries_.assign(bodySlots_.size(), BodyQuery{});
        bodyCandidates_.clear();
    }
    for (std::size_t k = 0; k < bodySlots_.size(); ++k) {
        const std::uint32_t i = bodySlots_[k];
        const Slot& body = slots_[i];
        if (body.invalid) continue;
        // Other bodies' colliders: each pair once.
        for (std::size_t m = k + 1; m < bodySlots_.size(); ++m)
            if (!slots_[bodySlots_[m]].invalid) TryPair(i, bodySlots_[m]);
        // Whatever lies in the cells under it.
        glm::ivec2 lo;
        glm::ivec2 hi;
        if (CellRange(body.bounds, lo, hi)) {
            BodyQuery& query = bodyQueries_[k];
            if (query.kept && query.slot == i && query.lo == lo && query.hi == hi) {
                for (std::uint32_t n = query.begin; n < query.begin + query.count; ++n)
                    TryPair(bodyCandidates_[n], i);
                continue;
            }
            const auto begin = static_cast<std::uint32_t>(bodyCandidates_.size());
            bool full = false;
            VisitCells(lo, hi, NextQueryStamp(), [&](std::uint32_t j) {
                if (bodyCandidates_.size() < kMaxBodyCandidates) {
                    bodyCandidates_.push_back(j);
                } else {
                    full = true;
                }
                TryPair(j, i);
            });
            query = {i,  !full, lo,
                     hi, begin, static_cast<std::uint32_t>(bodyCandidates_.size()) - begin};
            if (full) bodyCandidates_.resize(begin);
        } else {
            // Too large for the grid: meets every collider there is.
            for (std::uint32_t j = 0; j < slots_.size(); ++j) {
                const Slot& other = slots_[j];
                if (other.collider && !other.invalid && !other.inBodyList) TryPair(j, i);
            }
        }
    }
    std::sort(found_.begin(), found_.end(), ByKey<Pair, Pair>);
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
    Refresh();
    rayCandidates_.clear();
    const std::uint32_t stamp = NextQueryStamp();
    const auto collect = [&](std::uint32_t j) { rayCandidates_.push_back(j); };
    // The colliders of bodies are few: every one is looked at.
    for (std::uint32_t j : bodySlots_) {
        slots_[j].queryStamp = stamp;
        rayCandidates_.push_back(j);
    }
    for (std::uint32_t j : wideSlots_) {
        slots_[j].queryStamp = stamp;
        rayCandidates_.push_back(j);
    }
    // The grid's cells along the ray, over x and z, within the grid's bounds.
    float t0 = 0.0f;
    float t1 = maxDistance;
    const Aabb flat{{gridBounds_.min.x, -kInfiniteDistance, gridBounds_.min.z},
                    {gridBounds_.max.x, kInfiniteDistance, gridBounds_.max.z}};
    bool crosses = !buckets_.empty() && gridBounds_.min.x <= gridBounds_.max.x;
    for (int axis : {0, 2}) {
        if (!crosses) break;
        if (std::abs(dir[axis]) < 1e-12f) {
            crosses = origin[axis] >= flat.min[axis] && origin[axis] <= flat.max[axis];
            continue;
        }
        float a = (flat.min[axis] - origin[axis]) / dir[axis];
        float b = (flat.max[axis] - origin[axis]) / dir[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        crosses = t0 <= t1;
    }
    const bool vertical = std::abs(dir.x) < 1e-12f && std::abs(dir.z) < 1e-12f;
    if (crosses && vertical) {
        VisitCell(CellOf(origin.x, origin.z), stamp, collect);
    } else if (crosses) {
        // A walk from cell to cell (a grid traversal over x and z); t1 is finite here, as the
        // ray leaves the grid's bounds on a moving axis.
        const Vector3 start = origin + dir * t0;
        glm::ivec2 cell = CellOf(start.x, start.z);
        const glm::ivec2 last = CellOf(origin.x + dir.x * t1, origin.z + dir.z * t1);
        const int stepX = dir.x > 0.0f ? 1 : -1;
        const int stepZ = dir.z > 0.0f ? 1 : -1;
        const auto firstCrossing = [&](int axis, int c, int step) {
            if (std::abs(dir[axis]) < 1e-12f) return kInfiniteDistance;
            const float boundary = static_cast<float>(step > 0 ? c + 1 : c) * cellSize_;
            return (boundary - origin[axis]) / dir[axis];
        };
        float nextX = firstCrossing(0, cell.x, stepX);
        float nextZ = firstCrossing(2, cell.y, stepZ);
        const float deltaX =
            std::abs(dir.x) < 1e-12f ? kInfiniteDistance : cellSize_ / std::abs(dir.x);
        const float deltaZ =
            std::abs(dir.z) < 1e-12f ? kInfiniteDistance : cellSize_ / std::abs(dir.z);
        // A bound on the walk, for rays along the grid's whole diagonal.
        const long most = std::abs(static_cast<long>(last.x) - cell.x) +
                          std::abs(static_cast<long>(last.y) - cell.y) + 2;
        for (long n = 0; n < most; ++n) {
            VisitCell(cell, stamp, collect);
            if (cell == last) break;
            if (nextX < nextZ) {
                if (nextX > t1) break;
                cell.x += stepX;
                nextX += deltaX;
            } else {
                if (nextZ > t1) break;
                cell.y += stepZ;
                nextZ += deltaZ;
            }
        }
    }
    for (std::uint32_t j : rayCandidates_) {
        Slot& s = slots_[j];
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

std::uint64_t Physics::GridVersion() {
    Refresh();
    return gridVersion_;
}

bool Physics::CollidersInCells(const Aabb& box, std::vector<Collider*>& out, glm::ivec2& lo,
                               glm::ivec2& hi) {
    out.clear();
    if (!IsFinite(box.min) || !IsFinite(box.max)) return false;
    Refresh();
    if (!CellRange(box, lo, hi)) return false;
    VisitCells(lo, hi, NextQueryStamp(), [&](std::uint32_t j) {
        const Slot& s = slots_[j];
        if (s.collider && !s.invalid) out.push_back(s.collider);
    });
    return true;
}

void Physics::BodyColliders(std::vector<Collider*>& out) {
    out.clear();
    Refresh();
    for (std::uint32_t j : bodySlots_)
        if (slots_[j].collider) out.push_back(slots_[j].collider);
}

void Physics::OverlapBox(const Aabb& box, std::vector<Collider*>& out, TriggerQuery triggers,
                         QueryOrder order) {
    out.clear();
    if (!IsFinite(box.min) || !IsFinite(box.max)) return;
    Refresh();
    rayCandidates_.clear();
    const std::uint32_t stamp = NextQueryStamp();
    for (std::uint32_t j : bodySlots_) {
        slots_[j].queryStamp = stamp;
        rayCandidates_.push_back(j);
    }
    glm::ivec2 lo;
    glm::ivec2 hi;
    if (CellRange(box, lo, hi)) {
        VisitCells(lo, hi, stamp, [&](std::uint32_t j) { rayCandidates_.push_back(j); });
    } else {
        for (std::uint32_t j = 0; j < slots_.size(); ++j)
            if (slots_[j].collider && slots_[j].queryStamp != stamp) rayCandidates_.push_back(j);
    }
    if (order == QueryOrder::Entered)
        std::sort(rayCandidates_.begin(), rayCandidates_.end(),
                  [this](std::uint32_t a, std::uint32_t b) {
                      return slots_[a].sequence < slots_[b].sequence;
                  });
    for (std::uint32_t j : rayCandidates_) {
        const Slot& s = slots_[j];
        if (!s.collider || s.invalid || !s.bounds.Intersects(box)) continue;
        if (triggers == TriggerQuery::Exclude && s.collider->IsTrigger()) continue;
        out.push_back(s.collider);
    }
}

}  // namespace duorun
