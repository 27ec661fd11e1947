// Spline: a smooth path through nodes placed in its object's local space.
//
// The curve is a centripetal Catmull-Rom spline: it passes through every node, never loops or
// cusps between them, and reproduces a straight line through evenly spaced nodes exactly. The
// ends are continued by mirroring the second and the second-to-last node. Lengths come from an
// arc-length table rebuilt whenever the nodes change (for nodes written through Reflect, at the
// next read), so sampling in steady play never allocates.
//
// Two ways to address a point:
//   distance   0 .. Length(), along the curve;
//   node rate  0 .. NodeCount() - 1: the integer part is the segment (from node i to node
//              i + 1), the fraction the curve parameter within it.
// Positions outside the range are clamped to the nearest end. Samples are in the spline
// object's own space; its transform takes them to the world.
#pragma once

#include <string_view>
#include <vector>

#include "host/core/component.h"
#include "host/core/math.h"
#include "host/core/recycled_memory.h"

namespace duorun {

struct SplineSample {
    Vector3 location{0, 0, 0};
    // unit direction of travel / (0, 0, 1) when the spline has no extent
    Vector3 tangent{0, 0, 1};
    // looks along the tangent with Y up
    Quaternion rotation{1, 0, 0, 0};
};

class Spline final : public Component {
public:
    // The nodes and the distance table live in recycled memory, so that a level's splines copied
    // from their templates reuse the room the last level's gave back.
    using NodeList = std::vector<Vector3, recycled_memory::Allocator<Vector3>>;

    Spline() = default;
    explicit Spline(std::vector<Vector3> nodes) { SetNodes(std::move(nodes)); }

    const NodeList& Nodes() const { return nodes_; }
    void SetNodes(std::vector<Vector3> nodes);
    void AddNode(const Vector3& node);
    // Out-of-range indices are ignored.
    void SetNode(int index, const Vector3& node);
    Vector3 Node(int index) const;
    int NodeCount() const { return static_cast<int>(nodes_.size()); }

    // Length of the whole curve; 0 with fewer than two nodes.
    float Length() const;
    // Distance along the curve at which node `index` lies.
    float DistanceAtNode(int index) const;

    SplineSample SampleAtDistance(float distance) const;
    SplineSample SampleAtNodeRate(float nodeRate) const;
    // Converts between the two ways of addressing a point.
    float NodeRateAtDistance(float distance) const;
    float DistanceAtNodeRate(float nodeRate) const;

    // Table entries per segment (16 by default); more give truer distances on tight bends.
    int SamplesPerSegment() const { return samplesPerSegment_; }
    void SetSamplesPerSegment(int samples);

    void Reflect(Fields& fields) override;

private:
    // The cubic of one segment: its end nodes and the tangents there.
    struct Segment {
        Vector3 p1;
        Vector3 m1;
        Vector3 p2;
        Vector3 m2;
    };
    // Position and derivative on segment `segment` at curve parameter t in 0..1.
    void Evaluate(int segment, float t, Vector3& position, Vector3& derivative) const;
    SplineSample SampleSegment(int segment, float t) const;
    void Rebuild() const;
    // Rebuilds the table when Reflect may have written the nodes since it was built.
    void EnsureTable() const {
        if (tableStale_) Rebuild();
    }

    NodeList nodes_;
    int samplesPerSegment_ = 16;
    // arc length from the start at each table entry: entry segment * samplesPerSegment_ + k
    // lies at parameter k / samplesPerSegment_ of that segment; empty with fewer than two nodes.
    // Built on demand from const reads, hence mutable.
    mutable std::vector<float, recycled_memory::Allocator<float>> cumulative_;
    // each segment's cubic, worked out with the table
    mutable std::vector<Segment, recycled_memory::Allocator<Segment>> segments_;
    // the table entry the last distance fell in: a follower asks near it next time
    mutable std::size_t lastEntry_ = 0;
    // Reflect handed out the node vector, so the table may no longer match it
    mutable bool tableStale_ = false;
    // the rotation worked out for the last tangent sampled, which along a straight stretch
    // comes again
    mutable bool rotationKept_ = false;
    mutable Vector3 rotationTangent_{0, 0, 0};
    mutable Quaternion rotation_{1, 0, 0, 0};
};

}  // namespace duorun
