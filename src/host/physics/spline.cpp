/*
 * Runs a smooth curve through a list of nodes and converts between node rate (segment index plus a
 * 0..1 fraction) and distance along the curve. Edits through the setters go through Rebuild, which
 * derives one cubic per segment and a table of cumulative distances; the queries read only those.
 * Sampling by distance looks up the node rate in the table, then evaluates that segment's cubic
 * for location, tangent and rotation. Const queries still write kept state: the last table entry
 * found and the last rotation.
 */
#include "host/physics/spline.h"

#include <cstring>

#include <algorithm>
#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {
namespace {

// Knot spacing below this is treated as coincident nodes.
constexpr double kCoincident = 1e-6;

// The four control points of segment `segment`, with mirrored phantoms past the ends.
template <class V>
void ControlPoints(const Spline::NodeList& nodes, int segment, V (&p)[4]) {
    using S = typename V::value_type;
    // Needs at least two nodes and a segment in 0..last-1. A phantom mirrors the inner neighbour
    // through the end node, so with only two nodes all four points are evenly spaced on one line
    // and the segment is straight.
    const int last = static_cast<int>(nodes.size()) - 1;
    p[1] = V(nodes[static_cast<std::size_t>(segment)]);
    p[2] = V(nodes[static_cast<std::size_t>(segment + 1)]);
    p[0] = segment > 0 ? V(nodes[static_cast<std::size_t>(segment - 1)]) : p[1] * S(2) - p[2];
    p[3] =
        segment + 1 < last ? V(nodes[static_cast<std::size_t>(segment + 2)]) : p[2] * S(2) - p[1];
}

// Centripetal Catmull-Rom written as a cubic Hermite segment over t in 0..1.
template <class V>
void HermiteOf(const V (&p)[4], V& m1, V& m2) {
    // The square root of the distance is what makes the spacing centripetal.
    auto spacing = [](const V& a, const V& b) {
        return std::sqrt(static_cast<double>(glm::length(glm::dvec3(b) - glm::dvec3(a))));
    };
    double d01 = spacing(p[0], p[1]);
    const double d12 = spacing(p[1], p[2]);
    double d23 = spacing(p[2], p[3]);
    // Both tangents become zero here, as dividing by d12 below would blow up.
    if (d12 < kCoincident) {
        m1 = V(0.0);
        m2 = V(0.0);
        return;
    }
    // A neighbour coincident with its end of the segment would give a zero divisor. Borrowing d12
    // leaves a finite tangent, about half the chord p2 - p1.
    if (d01 < kCoincident) d01 = d12;
    if (d23 < kCoincident) d23 = d12;
    using S = typename V::value_type;
    const S a01 = static_cast<S>(d01);
    const S a12 = static_cast<S>(d12);
    const S a23 = static_cast<S>(d23);
    // The factor a12 rescales the tangent from knot units to t in 0..1. On a line with points 0,
    // 4, 5 the spacings are 2 and 1, so m1 = (4/2 - 5/3 + 1/1) * 1 = 1.33.
    m1 = ((p[1] - p[0]) / a01 - (p[2] - p[0]) / (a01 + a12) + (p[2] - p[1]) / a12) * a12;
    m2 = ((p[2] - p[1]) / a12 - (p[3] - p[1]) / (a12 + a23) + (p[3] - p[2]) / a23) * a12;
}

// The weights give p1 at t = 0 and p2 at t = 1, so neighbouring segments meet at their shared
// node.
template <class V, class S>
V HermitePosition(const V& p1, const V& m1, const V& p2, const V& m2, S t) {
    const S t2 = t * t;
    const S t3 = t2 * t;
    return p1 * (2 * t3 - 3 * t2 + 1) + m1 * (t3 - 2 * t2 + t) + p2 * (-2 * t3 + 3 * t2) +
           m2 * (t3 - t2);
}

// Change per unit of t, not per unit of distance: m1 at t = 0 and m2 at t = 1. Callers normalise
// it for a direction.
template <class V, class S>
V HermiteDerivative(const V& p1, const V& m1, const V& p2, const V& m2, S t) {
    const S t2 = t * t;
    return p1 * (6 * t2 - 6 * t) + m1 * (3 * t2 - 4 * t + 1) + p2 * (-6 * t2 + 6 * t) +
           m2 * (3 * t2 - 2 * t);
}

}  // namespace

void Spline::SetNodes(std::vector<Vector3> nodes) {
    nodes_.assign(nodes.begin(), nodes.end());
    Rebuild();
}

void Spline::AddNode(const Vector3& node) {
    nodes_.push_back(node);
    Rebuild();
}

void Spline::SetNode(int index, const Vector3& node) {
    // An index out of range is ignored here, whereas Node clamps it to the nearest end.
    if (index < 0 || index >= NodeCount()) return;
    nodes_[static_cast<std::size_t>(index)] = node;
    Rebuild();
}

Vector3 Spline::Node(int index) const {
    if (nodes_.empty()) return {0, 0, 0};
    return nodes_[static_cast<std::size_t>(math::Clamp(index, 0, NodeCount() - 1))];
}

void Spline::SetSamplesPerSegment(int samples) {
    // At least one sample keeps the divisions by this count valid. The count is also the table's
    // stride per segment, so changing it requires the rebuild.
    samplesPerSegment_ = math::Clamp(samples, 1, 1024);
    Rebuild();
}

void Spline::Rebuild() const {
    tableStale_ = false;
    cumulative_.clear();
    segments_.clear();
    // The new table may be shorter, so the remembered entry must not outlive the old one.
    lastEntry_ = 0;
    if (nodes_.size() < 2) return;
    const int segments = NodeCount() - 1;
    const int perSegment = samplesPerSegment_;
    // One entry per step plus the total: 3 nodes at 10 samples give 21 entries, with node i at
    // entry i * 10.
    cumulative_.reserve(static_cast<std::size_t>(segments * perSegment + 1));
    segments_.reserve(static_cast<std::size_t>(segments));
    for (int s = 0; s < segments; ++s) {
        Vector3 p[4];
        ControlPoints(nodes_, s, p);
        Segment& cubic = segments_.emplace_back();
        cubic.p1 = p[1];
        cubic.p2 = p[2];
        HermiteOf(p, cubic.m1, cubic.m2);
    }
    // Summed in double so that a straight run measures its true length.
    double total = 0.0;
    for (int s = 0; s < segments; ++s) {
        glm::dvec3 p[4];
        ControlPoints(nodes_, s, p);
        glm::dvec3 m1;
        glm::dvec3 m2;
        HermiteOf(p, m1, m2);
        glm::dvec3 previous = p[1];
        for (int k = 0; k < perSegment; ++k) {
            // Pushed before the step is added, so each entry holds the distance at the start of
            // its step.
            cumulative_.push_back(static_cast<float>(total));
            const double t = static_cast<double>(k + 1) / perSegment;
            const glm::dvec3 next = HermitePosition(p[1], m1, p[2], m2, t);
            total += glm::length(next - previous);
            previous = next;
        }
    }
    cumulative_.push_back(static_cast<float>(total));
}

void Spline::Evaluate(int segment, float t, Vector3& position, Vector3& derivative) const {
    EnsureTable();
    const Segment& c = segments_[static_cast<std::size_t>(segment)];
    // The ends return the node itself, free of rounding from the cubic.
    if (t <= 0.0f) {
        position = c.p1;
    } else if (t >= 1.0f) {
        position = c.p2;
    } else {
        position = HermitePosition(c.p1, c.m1, c.p2, c.m2, t);
    }
    derivative = HermiteDerivative(c.p1, c.m1, c.p2, c.m2, t);
}

SplineSample Spline::SampleSegment(int segment, float t) const {
    SplineSample sample;
    Vector3 derivative;
    Evaluate(segment, t, sample.location, derivative);
    float length = glm::length(derivative);
    // Written as a negation so that a NaN length also takes the fallback.
    if (!(length > 1e-6f)) {
        // A segment between coincident nodes has no direction of its own: take the nearest
        // segment that has one, looking forward first.
        derivative = Vector3(0, 0, 0);
        // Offset 0 tries this segment's own chord. For nodes A, A, B, segment 0 finds nothing
        // there and takes B - A at offset 1.
        for (int offset = 0; offset < NodeCount() && glm::length(derivative) <= 1e-6f; ++offset) {
            for (int s : {segment + offset, segment - offset}) {
                if (s < 0 || s + 1 >= NodeCount()) continue;
                derivative = Node(s + 1) - Node(s);
                if (glm::length(derivative) > 1e-6f) break;
            }
        }
        length = glm::length(derivative);
    }
    // When every node coincides, tangent and rotation keep the sample's defaults.
    if (length > 1e-6f) {
        sample.tangent = derivative / length;
        // The rotation is recomputed only when the tangent differs bitwise, so repeated samples
        // along a straight run reuse it.
        if (!rotationKept_ ||
            std::memcmp(&rotationTangent_, &sample.tangent, sizeof(Vector3)) != 0) {
            rotation_ = math::LookRotation(sample.tangent, Vector3(0, 1, 0));
            rotationTangent_ = sample.tangent;
            rotationKept_ = true;
        }
        sample.rotation = rotation_;
    }
    return sample;
}

SplineSample Spline::SampleAtNodeRate(float nodeRate) const {
    if (nodes_.empty()) return {};
    if (nodes_.size() == 1) {
        SplineSample sample;
        sample.location = nodes_.front();
        return sample;
    }
    const float last = static_cast<float>(NodeCount() - 1);
    // Clamped before the integer conversion below, which is undefined for values out of range.
    const float rate = std::isnan(nodeRate) ? 0.0f : math::Clamp(nodeRate, 0.0f, last);
    // The last node belongs to the end of the last segment: with 4 nodes, rate 3 becomes segment 2
    // at t = 1.
    const int segment = std::min(static_cast<int>(rate), NodeCount() - 2);
    return SampleSegment(segment, rate - static_cast<float>(segment));
}

SplineSample Spline::SampleAtDistance(float distance) const {
    return SampleAtNodeRate(NodeRateAtDistance(distance));
}

float Spline::Length() const {
    EnsureTable();
    return cumulative_.empty() ? 0.0f : cumulative_.back();
}

float Spline::NodeRateAtDistance(float distance) const {
    EnsureTable();
    if (cumulative_.size() < 2 || std::isnan(distance)) return 0.0f;
    const float d = math::Clamp(distance, 0.0f, Length());
    // The last entry at or before d: the one found last time or the next, for a follower
    // that moves on a little each step; else searched for.
    const std::size_t last = cumulative_.size() - 1;
    const auto holds = [&](std::size_t e) {
        // Requiring the next entry to be greater picks the last of several equal entries, so
        // zero-length steps are skipped.
        return cumulative_[e] <= d && (e == last || cumulative_[e + 1] > d);
    };
    std::size_t e = lastEntry_;
    // The increment advances e to the following entry for the second try; if that fails too, the
    // search overwrites e.
    if (!holds(e) && !(e < last && holds(++e))) {
        auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
        e = static_cast<std::size_t>(it - cumulative_.begin());
        e = e == 0 ? 0 : e - 1;
    }
    lastEntry_ = e;
    if (e >= cumulative_.size() - 1) return static_cast<float>(NodeCount() - 1);
    const float span = cumulative_[e + 1] - cumulative_[e];
    const float fraction = span > 0.0f ? (d - cumulative_[e]) / span : 0.0f;
    const auto perSegment = static_cast<float>(samplesPerSegment_);
    const std::size_t segment = e / static_cast<std::size_t>(samplesPerSegment_);
    const std::size_t k = e % static_cast<std::size_t>(samplesPerSegment_);
    // With 10 samples per segment, entry 23 and fraction 0.5 give segment 2, step 3 and a rate of
    // 2 + 3.5 / 10 = 2.35.
    return static_cast<float>(segment) + (static_cast<float>(k) + fraction) / perSegment;
}

float Spline::DistanceAtNodeRate(float nodeRate) const {
    EnsureTable();
    if (cumulative_.size() < 2 || std::isnan(nodeRate)) return 0.0f;
    const float last = static_cast<float>(NodeCount() - 1);
    const float rate = math::Clamp(nodeRate, 0.0f, last);
    // The inverse of NodeRateAtDistance, linear within a step too: rate 2.35 at 10 samples gives
    // 23.5, halfway between entries 23 and 24.
    const float x = rate * static_cast<float>(samplesPerSegment_);
    std::size_t e = static_cast<std::size_t>(x);
    // The end of the curve has no following entry to interpolate towards.
    if (e >= cumulative_.size() - 1) return Length();
    const float fraction = x - static_cast<float>(e);
    return cumulative_[e] + fraction * (cumulative_[e + 1] - cumulative_[e]);
}

float Spline::DistanceAtNode(int index) const {
    EnsureTable();
    if (cumulative_.empty()) return 0.0f;
    const int i = math::Clamp(index, 0, NodeCount() - 1);
    return cumulative_[static_cast<std::size_t>(i * samplesPerSegment_)];
}

void Spline::Reflect(Fields& f) {
    // The visitor gets nodes_ itself and may change it without a setter's Rebuild, so the table is
    // marked out of date.
    tableStale_ = true;
    f("nodes", nodes_);
}

// A path to follow needs two nodes and some length; one without would end before it begins.
DUORUN_REGISTER_COMPONENT(
    Spline, .Check([](const Spline& s) {
                if (s.NodeCount() < 2)
                    return FieldFault{"nodes", "a spline needs at least 2 nodes, got " +
                                                   std::to_string(s.NodeCount())};
                for (const Vector3& n : s.Nodes())
                    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z))
                        return FieldFault{"nodes", "a node is not a finite point"};
                const float length = s.Length();
                // Finite nodes can still be too far apart: x = -3e38 and x = 3e38 lie 6e38 apart,
                // beyond the range of float.
                if (!std::isfinite(length))
                    return FieldFault{"nodes", "the spline is too long to measure"};
                if (!(length > 0)) return FieldFault{"nodes", "the spline has zero length"};
                return FieldFault{};
            }))

}  // namespace duorun
