// Physics: the world's contact detection and ray casts, kept in the world's per-type storage
// (`world.Get<Physics>()`), made when the first collider or body is enabled or the first ray
// is cast.
//
// Contacts. Once per physics step, after the behaviours' OnPhysicsStep, every collider is
// placed through its object's current transform. A pair of colliders that overlaps now but
// did not at the previous step starts a contact when at least one of the two belongs to a
// body (a Body on its object or on a parent); the two colliders' own objects then get
// OnContact(other) (a body on a parent hears nothing of its own). A pair that stays overlapping
// reports nothing more until it has separated and meets again; a collider that leaves the
// simulation (disabled, its object deactivated or destroyed) ends its pairs. Colliders on one
// object, or under one body, never meet each other.
//
// Delivery. Every pair that started in a step is delivered, even when a callback of the same
// step switched one of its colliders off before the pair's turn came: both halves of a runner
// that reach one obstacle in one step both meet it, whichever is told first. A pair is skipped
// only when one of its objects is no longer active in the hierarchy by its turn (deactivated,
// as a collected pick-up is); once its turn has begun, both objects hear of it. The pairs of a
// step are told in the order their colliders entered the simulation (the pair whose earlier
// collider came first goes first, and that collider's object hears first), never in the order
// of the slots they happen to occupy, so a level cleared and made again plays as it did.
//
// Placing. Each collider's world placement (a matrix, its bounds, its exact shape) is kept
// and computed again only when something it stands on moved: the world's journal of moved
// transforms names what moved (its own transform or one up its chain of parents), and a
// collider added, re-shaped or under a body that came or went is placed anew. So the still
// scenery, almost all of a level, costs nothing per step. The placements of the colliders'
// parents are kept as well, so a collider is placed from the nearest parent that moved rather
// than from the root down; and the colliders found below a moved object are remembered until
// colliders come or go or the tree changes, so an object that moves every step is not walked
// to its leaves every step.
//
// The broad phase: colliders that belong to no body sit in a uniform grid over x and z
// (cells of CellSize), kept up to date as they are placed; the colliders of bodies are kept in
// a list of their own. A step asks the grid for what lies under each body collider's bounds
// (and keeps the answer while that collider stays in the same cells and the grid holds the
// same), and tests body colliders against each other directly; a ray walks the grid's cells along
// its path (a downward ray visits one column). Exact shapes are built only for pairs whose
// bounds meet. So a step costs the pairs near a body and a ray the cells it crosses, never
// the number of colliders. Nothing allocates once the buffers have grown to the scene.
//
// Ray casts see every collider where its object stands at the moment of the cast.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/core/math.h"
#include "host/core/recycled_memory.h"
#include "host/core/ref.h"
#include "host/physics/collider.h"
#include "host/physics/shapes.h"

namespace duorun {

class Collider;
class GameObject;
class Transform;
class World;

enum class TriggerQuery : std::uint8_t {
    // trigger colliders are hit like any other
    Include,
    // trigger colliders are passed through
    Exclude,
};

enum class QueryOrder : std::uint8_t {
    // in the order the colliders entered the simulation
    Entered,
    // in no particular order
    Any,
};

struct RayHit {
    Ref<Collider> collider;
    // where the ray enters the collider, in world space
    Vector3 point{0, 0, 0};
    // the collider's surface normal there
    Vector3 normal{0, 1, 0};
    // from the ray's origin to `point`
    float distance = 0.0f;
};

class Physics {
public:
    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // ---- ray casts
    // Every collider that the ray enters within `maxDistance`, nearest first (equal distances
    // in a fixed order). `direction` need not be of unit length; a zero direction hits nothing.
    // A ray that starts inside a collider does not hit that collider. `hits` is cleared first
    // and keeps its capacity, so a caller that reuses it allocates nothing.
    void CastRay(const Vector3& origin, const Vector3& direction, std::vector<RayHit>& hits,
                 float maxDistance = kInfiniteDistance,
                 TriggerQuery triggers = TriggerQuery::Include);
    // The same, into a list in recycled memory (a component's kept list, whose room the next
    // level's copy of that component takes again).
    using RecycledHits = std::vector<RayHit, recycled_memory::Allocator<RayHit>>;
    void CastRay(const Vector3& origin, const Vector3& direction, RecycledHits& hits,
                 float maxDistance = kInfiniteDistance,
                 TriggerQuery triggers = TriggerQuery::Include);
    // The same, into a new list.
    std::vector<RayHit> CastRay(const Vector3& origin, const Vector3& direction,
                                float maxDistance = kInfiniteDistance,
                                TriggerQuery triggers = TriggerQuery::Include);
    // The nearest hit only; false when the ray hits nothing.
    bool CastRayNearest(const Vector3& origin, const Vector3& direction, RayHit& hit,
                        float maxDistance = kInfiniteDistance,
                        TriggerQuery triggers = TriggerQuery::Include);

    // Every collider whose bounds meet `box`, in the order they entered the simulation (or,
    // with QueryOrder::Any, in whatever order the grid holds them, which is cheaper); `out` is
    // cleared first and keeps its capacity.
    void OverlapBox(const Aabb& box, std::vector<Collider*>& out,
                    TriggerQuery triggers = TriggerQuery::Include,
                    QueryOrder order = QueryOrder::Entered);

    // Counts the changes of what the broad-phase grid holds, once what moved is placed: while
    // it stays the same, every collider that belongs to no body lies in the cells it lay in.
    std::uint64_t GridVersion();
    // Every collider of the grid's cells under the box's ground (x and z), and those too large
    // for the grid, however their bounds lie within those cells: while GridVersion() stays the
    // same, a superset of what OverlapBox reports for any box over the same cells, bodies'
    // colliders apart (see BodyColliders). In no particular order; `lo`..`hi` are the cells.
    // False, with `out` empty, when the box is too large for the grid.
    bool CollidersInCells(const Aabb& box, std::vector<Collider*>& out, glm::ivec2& lo,
                          glm::ivec2& hi);
    // The cells that `box` covers over x and z (false when too many for the grid).
    bool CellsOf(const Aabb& box, glm::ivec2& lo, glm::ivec2& hi) const {
        return CellRange(box, lo, hi);
    }
    // The colliders of bodies, which the grid leaves out.
    void BodyColliders(std::vector<Collider*>& out);

    // ---- the contact pass
    // What the physics hook runs each physics step; callable directly by tools. A call made
    // from inside a contact callback does nothing.
    void DetectContacts();
    // Edge length of a broad-phase cell in world units (4 by default); a collider whose bounds
    // span more than a few dozen cells is kept outside the grid and checked against every
    // query instead.
    float CellSize() const { return cellSize_; }
    void SetCellSize(float size);

    std::size_t ColliderCount() const { return liveColliders_; }
    std::size_t BodyCount() const { return bodyObjects_.size(); }
    // Pairs that overlapped at the last physics step (and have not ended since).
    std::size_t TouchingPairCount() const { return touching_.size(); }
    bool AreTouching(const Collider& a, const Collider& b) const;

private:
    // The ray cast of both CastRay overloads that fill a list.
    template <class Hits>
    void CastRayInto(const Vector3& origin, const Vector3& direction, Hits& hits, float maxDistance,
                     TriggerQuery triggers);
    friend class Collider;
    friend class Body;

    // A transform's own placement, as a kept placement was computed from it.
    struct LocalPlacement {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
        // The transform is set to exactly these values.
        bool Holds(const Transform& transform) const;
        void Keep(const Transform& transform);
    };
    // The first cache line holds what every pair test and query reads; the rest is read
    // only when a collider is placed or its exact shape is needed.
    struct alignas(64) Slot {
        GameObject* object = nullptr;
        // the nearest object at or above the collider's own that carries a body / null
        const GameObject* bodyObject = nullptr;
        // the bounds where the collider's object stood when it was last placed
        Aabb bounds;
        // number of the last query that reported this slot
        std::uint32_t queryStamp = 0;
        // bumped each time the slot is freed, so that a stale pair is recognised
        std::uint32_t generation = 1;
        // the bounds are not finite: the collider meets nothing
        bool invalid = false;
        // in bodySlots_
        bool inBodyList = false;
        // `shape` holds the exact shape for the current placement
        bool shapeValid = false;
        // listed to be placed again at the next refresh
        bool dirty = false;
        // placed since it entered the simulation
        bool placed = false;
        // in the grid over the cells lo..hi (x and z), or in wideSlots_ / neither
        bool inGrid = false;
        bool wide = false;
        // null while the slot is free
        Collider* collider = nullptr;

        // where the collider's object stood when it was last placed
        Affine world;
        glm::ivec2 lo{0, 0};
        glm::ivec2 hi{0, 0};
        WorldShape shape;
        // what that placement was computed from: the serial of the parent's entry (0 at the
        // root), the object's transform (its version and values) and the collider's shape
        // version
        std::uint64_t parentSerial = 0;
        std::uint32_t version = 0;
        std::uint32_t shapeVersion = 0;
        LocalPlacement local;
        // when the collider entered the simulation, counted over the module's life; orders
        // deliveries and equal ray hits
        std::uint64_t sequence = 0;
    };
    // Where a parent of colliders stands, kept from refresh to refresh: it holds while the
    // object's transform keeps its version and parent and the entry above it is the one it
    // was computed from, so a collider under a still chain of parents is placed from its
    // nearest parent alone.
    struct Ancestor {
        // null for an empty entry
        const GameObject* object = nullptr;
        const GameObject* parent = nullptr;
        // the transform's version and values the entry was computed at
        std::uint32_t version = 0;
        LocalPlacement local;
        // the refresh in which the entry was last found to hold
        std::uint32_t pass = 0;
        // the object moved (or is a new one at a freed one's address): computed again
        bool stale = false;
        // names what the entry holds (its placement and body); the entries and colliders
        // below compare it
        std::uint64_t serial = 0;
        // the serial of the parent's entry it was computed from
        std::uint64_t parentSerial = 0;
        Affine world;
        // the nearest object at or above this one that carries a body / null
        const GameObject* body = nullptr;
    };
    // The colliders in the simulation at and below an object, in the order a walk of its
    // subtree finds them (a span of subtreeSlots_), so that a moved object's colliders are
    // marked without walking its subtree again.
    struct Subtree {
        // null for an empty entry
        const GameObject* object = nullptr;
        std::uint32_t begin = 0;
        std::uint32_t count = 0;
    };
    struct Pair {
        std::uint64_t key;
        std::uint32_t generationA;
        std::uint32_t generationB;
    };
    // A pair to tell of, with what orders it among the step's pairs.
    struct Delivery {
        // the sequences of the pair's colliders, earlier first
        std::uint64_t first;
        std::uint64_t second;
        Ref<GameObject> firstObject;
        Ref<GameObject> secondObject;
    };
    // What the grid gave for a body collider's cells: kept while the grid holds the same.
    struct BodyQuery {
        std::uint32_t slot = 0;
        bool kept = false;
        glm::ivec2 lo{0, 0};
        glm::ivec2 hi{0, 0};
        // a span of bodyCandidates_
        std::uint32_t begin = 0;
        std::uint32_t count = 0;
    };
    // One collider in one cell of the grid.
    struct CellEntry {
        glm::ivec2 cell;
        std::uint32_t slot;
        // next entry in the same bucket / -1; for a free entry, the next free one
        std::int32_t next;
    };

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void AddBody(const GameObject& object);
    void RemoveBody(const GameObject& object);
    void MarkDirty(std::uint32_t index);

    bool IsBodyObject(const GameObject* object) const;
    // Places again what moved, and everything when the bodies changed.
    void Refresh();
    void Place(std::uint32_t index);
    // The entry stays valid until the next call.
    const Ancestor& AncestorOf(const GameObject& object);
    // Has the entry of `object` computed again (its object moved, or is a new one at a freed
    // one's address).
    void ForgetAncestor(const GameObject& object);
    void ForgetAncestors();
    // Marks the colliders at and below `object` to be placed again.
    void MarkSubtree(GameObject& object);
    const WorldShape& ShapeOf(Slot& slot);

    // ---- the grid
    // The cells that `bounds` covers; false when too many (or too far out) for the grid.
    bool CellRange(const Aabb& bounds, glm::ivec2& lo, glm::ivec2& hi) const;
    glm::ivec2 CellOf(float x, float z) const;
    std::uint32_t Bucket(const glm::ivec2& cell) const;
    void GridInsert(std::uint32_t index);
    void GridRemove(std::uint32_t index);
    void GrowBuckets();
    void ClearGrid();
    std::uint32_t NextQueryStamp();
    // Calls visit(slot) once for every grid or wide collider whose cells meet `lo..hi`.
    template <class F>
    void VisitCells(const glm::ivec2& lo, const glm::ivec2& hi, std::uint32_t stamp, F&& visit);
    template <class F>
    void VisitCell(const glm::ivec2& cell, std::uint32_t stamp, F&& visit);

    void TryPair(std::uint32_t a, std::uint32_t b);
    void Deliver();

    static std::uint64_t KeyOf(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
    }

    World& world_;
    float cellSize_ = 4.0f;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveColliders_ = 0;
    // the sequence the next collider to enter gets
    std::uint64_t nextSequence_ = 1;
    // objects that carry an enabled body, sorted by address; an object with two bodies is
    // listed twice
    std::vector<const GameObject*> bodyObjects_;
    // the bodies came or went since the last refresh: every collider is placed again
    bool bodiesChanged_ = false;
    // colliders to place again at the next refresh
    std::vector<std::uint32_t> dirty_;

    // number of the current refresh; never 0
    std::uint32_t pass_ = 1;
    std::array<Ancestor, 256> ancestors_{};
    // the serial the next computed ancestor entry gets; never 0
    std::uint64_t nextSerial_ = 1;

    // counts the colliders entering and leaving the simulation
    std::uint64_t membership_ = 0;
    // The subtrees' colliders, good while neither the membership nor the world's hierarchy
    // has changed since they were gathered.
    std::array<Subtree, 64> subtrees_{};
    std::vector<std::uint32_t> subtreeSlots_;
    std::uint64_t subtreesMembership_ = 0;
    std::uint64_t subtreesHierarchy_ = 0;

    // colliders of bodies, in the order they became body colliders
    std::vector<std::uint32_t> bodySlots_;
    // The grid of every other collider: buckets of entries hashed by cell, and those too
    // large for it.
    std::vector<std::int32_t> buckets_;
    std::vector<CellEntry> entries_;
    // first free entry / -1
    std::int32_t freeEntry_ = -1;
    std::size_t usedEntries_ = 0;
    std::vector<std::uint32_t> wideSlots_;
    // bounds around everything ever put in the grid, where a ray's walk ends
    Aabb gridBounds_{Vector3(kInfiniteDistance), Vector3(-kInfiniteDistance)};
    std::uint32_t queryCounter_ = 0;
    // counts the changes of what the grid holds
    std::uint64_t gridVersion_ = 0;
    // the grid's candidates for each of bodySlots_, gathered at gridVersion_ = queriesGrid_
    std::vector<BodyQuery> bodyQueries_;
    std::vector<std::uint32_t> bodyCandidates_;
    std::uint64_t queriesGrid_ = 0;

    // pairs overlapping at the last step, sorted by key
    std::vector<Pair> touching_;
    // pairs overlapping in the step being run
    std::vector<Pair> found_;
    // pairs of this step that did not overlap at the previous one
    std::vector<Pair> started_;
    // the started pairs in the order they are told
    std::vector<Delivery> deliveries_;
    bool detecting_ = false;

    std::vector<RayHit> rayScratch_;
    std::vector<std::uint32_t> rayCandidates_;
};

}  // namespace duorun
