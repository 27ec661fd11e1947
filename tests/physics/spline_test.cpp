#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "host/content/content.h"
#include "host/content/instantiate.h"
#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/physics/spline.h"

namespace duorun {
namespace {

class Splines : public ::testing::Test {
protected:
    Spline& Make(std::vector<Vector3> nodes) {
        return world.CreateObject("path").AddComponent<Spline>(std::move(nodes));
    }
    World world;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(Splines, StraightLineMeasuresItsTrueLength) {
    struct Case {
        const char* what;
        std::vector<Vector3> nodes;
        float length;
    };
    const Case cases[] = {
        {"two nodes", {{0, 0, 0}, {0, 0, 20}}, 20.0f},
        {"evenly spaced", {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {0, 0, 15}, {0, 0, 20}}, 20.0f},
        {"unevenly spaced", {{1, 2, 0}, {1, 2, 1}, {1, 2, 7}, {1, 2, 8}}, 8.0f},
        {"diagonal", {{0, 0, 0}, {3, 0, 4}, {6, 0, 8}}, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spline& s = Make(c.nodes);
        EXPECT_FLOAT_EQ(s.Length(), c.length);
        EXPECT_EQ(s.NodeCount(), static_cast<int>(c.nodes.size()));
    }
}

TEST_F(Splines, SamplingByDistanceOnAStraightLine) {
    Spline& s = Make({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {0, 0, 15}, {0, 0, 20}});
    for (float d : {0.0f, 2.5f, 10.0f, 13.7f, 20.0f}) {
        const SplineSample sample = s.SampleAtDistance(d);
        ExpectNear(sample.location, {0, 0, d});
        ExpectNear(sample.tangent, {0, 0, 1});
        EXPECT_LT(math::Angle(sample.rotation, math::Identity()), 0.1f);
    }
    // Beyond the ends the sample stays at the end.
    ExpectNear(s.SampleAtDistance(-3).location, {0, 0, 0});
    ExpectNear(s.SampleAtDistance(25).location, {0, 0, 20});
}

TEST_F(Splines, SamplingByNodeRate) {
    Spline& s = Make({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    // Integer rates land on the nodes; the last rate is the last node.
    for (int i = 0; i < 4; ++i)
        ExpectNear(s.SampleAtNodeRate(static_cast<float>(i)).location, s.Node(i));
    ExpectNear(s.SampleAtNodeRate(9.0f).location, {0, 0, 10});
    // The rotation looks along the direction of travel, Y up: heading +z through the middle
    // of the second segment.
    const SplineSample mid = s.SampleAtNodeRate(1.5f);
    EXPECT_GT(mid.location.x, 10.0f);  // the curve bulges out past the corner nodes
    ExpectNear(mid.tangent, {0, 0, 1}, 1e-3f);
    ExpectNear(mid.rotation * Vector3(0, 0, 1), mid.tangent, 1e-3f);
    ExpectNear(mid.rotation * Vector3(0, 1, 0), {0, 1, 0}, 1e-3f);
}

TEST_F(Splines, DistanceAndNodeRateAgree) {
    Spline& s = Make({{0, 0, 0}, {4, 1, 3}, {9, 0, 2}, {12, -2, 8}, {15, 0, 15}});
    EXPECT_FLOAT_EQ(s.DistanceAtNode(0), 0.0f);
    EXPECT_FLOAT_EQ(s.DistanceAtNode(4), s.Length());
    for (float rate : {0.0f, 0.3f, 1.0f, 2.71f, 3.999f, 4.0f}) {
        SCOPED_TRACE(rate);
        const float d = s.DistanceAtNodeRate(rate);
        EXPECT_NEAR(s.NodeRateAtDistance(d), rate, 1e-4f);
        ExpectNear(s.SampleAtDistance(d).location, s.SampleAtNodeRate(rate).location, 1e-3f);
    }
}

TEST_F(Splines, CurvedLengthFromTheTable) {
    // Nodes on a quarter circle of radius 10: the curve is close to the arc.
    std::vector<Vector3> nodes;
    for (int i = 0; i <= 6; ++i) {
        const float a = math::kPi * 0.5f * static_cast<float>(i) / 6.0f;
        nodes.push_back({10 * std::cos(a), 0, 10 * std::sin(a)});
    }
    Spline& s = Make(nodes);
    EXPECT_NEAR(s.Length(), 5.0f * math::kPi, 0.02f);
    // Moving along by distance moves evenly along the curve.
    const Vector3 a = s.SampleAtDistance(3.0f).location;
    const Vector3 b = s.SampleAtDistance(3.5f).location;
    EXPECT_NEAR(glm::length(b - a), 0.5f, 1e-3f);
}

// A follower asks near where it asked last time, and the spline starts looking there: what a
// distance gives must not depend on what was asked before. The same distances asked forward,
// backward and at random on one spline, each after a far jump on another, agree to the bit,
// on a curve with coincident nodes (spans of no length) and past both ends.
TEST_F(Splines, SamplesDoNotDependOnWhatWasAskedBefore) {
    const std::vector<Vector3> nodes{{0, 0, 0},  {1, 0, 4},  {1, 0, 4},  {3, 0, 9},
                                     {0, 0, 13}, {0, 0, 13}, {0, 0, 13}, {-4, 1, 18}};
    Spline& walked = Make(nodes);
    Spline& jumped = Make(nodes);
    const float length = walked.Length();
    std::vector<float> distances{-1.0f, 0.0f, length, length + 2.0f};
    for (int i = 0; i <= 400; ++i) distances.push_back(length * static_cast<float>(i) / 400.0f);
    for (int i = 0; i < 200; ++i)
        distances.push_back(std::fmod(static_cast<float>(i) * 7.31f, length));
    for (int i = 400; i >= 0; --i) distances.push_back(length * static_cast<float>(i) / 400.0f);
    for (const float d :
         {walked.DistanceAtNode(1), walked.DistanceAtNode(2), walked.DistanceAtNode(5)})
        distances.push_back(d);
    for (const float d : distances) {
        SCOPED_TRACE(d);
        jumped.NodeRateAtDistance(d < length / 2 ? length : 0.0f);
        const float rate = walked.NodeRateAtDistance(d);
        EXPECT_EQ(rate, jumped.NodeRateAtDistance(d));
        const SplineSample a = walked.SampleAtDistance(d);
        jumped.NodeRateAtDistance(d < length / 2 ? length : 0.0f);
        const SplineSample b = jumped.SampleAtDistance(d);
        EXPECT_EQ(a.location, b.location);
        EXPECT_EQ(a.rotation, b.rotation);
        EXPECT_GE(rate, 0.0f);
        EXPECT_LE(rate, 7.0f);
    }
    // New nodes: the place found last lies on another curve now.
    walked.SetNode(7, {-4, 1, 40});
    jumped.SetNode(7, {-4, 1, 40});
    jumped.NodeRateAtDistance(0.0f);
    EXPECT_EQ(walked.NodeRateAtDistance(30.0f), jumped.NodeRateAtDistance(30.0f));
    EXPECT_GT(walked.NodeRateAtDistance(30.0f), 6.0f);
}

TEST_F(Splines, DegenerateNodesGiveFiniteSamples) {
    Spline& empty = Make({});
    EXPECT_EQ(empty.Length(), 0.0f);
    EXPECT_EQ(empty.Node(0), Vector3(0, 0, 0));
    ExpectNear(empty.SampleAtDistance(1).location, {0, 0, 0});

    Spline& single = Make({{1, 2, 3}});
    EXPECT_EQ(single.Length(), 0.0f);
    ExpectNear(single.SampleAtNodeRate(0.5f).location, {1, 2, 3});

    Spline& repeated = Make({{0, 0, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 4}});
    EXPECT_FLOAT_EQ(repeated.Length(), 4.0f);
    for (float rate : {0.0f, 0.5f, 1.5f, 2.5f, 3.0f}) {
        const SplineSample sample = repeated.SampleAtNodeRate(rate);
        EXPECT_TRUE(std::isfinite(sample.location.z));
        ExpectNear(sample.tangent, {0, 0, 1});
    }
    repeated.SetNode(3, {0, 0, 10});
    EXPECT_FLOAT_EQ(repeated.Length(), 10.0f);
}

// A copy measures and samples its own nodes, as the original does, whichever it is asked first.
TEST_F(Splines, ACopyMeasuresItsNodes) {
    Spline& path = Make({{0, 0, 0}, {0, 0, 5}, {3, 0, 9}});
    const std::function<float(const Spline&)> firstAsked[] = {
        [](const Spline& s) { return s.Length(); },
        [](const Spline& s) { return s.DistanceAtNodeRate(1.5f); },
        [](const Spline& s) { return s.NodeRateAtDistance(6.0f); },
        [](const Spline& s) { return s.DistanceAtNode(1); },
        [](const Spline& s) { return s.SampleAtDistance(6.0f).location.x; },
    };
    for (const auto& ask : firstAsked) {
        GameObject* copy = Instantiate(path.GetGameObject());
        ASSERT_NE(copy, nullptr);
        const Spline& copied = *copy->GetComponent<Spline>();
        EXPECT_EQ(ask(copied), ask(path));
        EXPECT_EQ(copied.Length(), path.Length());
    }
}

// Node indices beyond either end read as the end nodes.
TEST_F(Splines, NodeIndicesBeyondTheEndsReadAsTheEnds) {
    Spline& line = Make({{0, 0, 0}, {0, 0, 2}, {0, 0, 5}});
    EXPECT_EQ(line.DistanceAtNode(-3), 0.0f);
    EXPECT_FLOAT_EQ(line.DistanceAtNode(1), 2.0f);
    EXPECT_EQ(line.DistanceAtNode(3), line.Length());
    EXPECT_EQ(line.DistanceAtNode(99), line.Length());
    EXPECT_EQ(line.Node(99), Vector3(0, 0, 5));
}

// A node set at an index the track does not have is refused: the track stays as it was.
TEST_F(Splines, SettingANodeBeyondTheEndsChangesNothing) {
    Spline& line = Make({{0, 0, 0}, {0, 0, 2}, {0, 0, 5}});
    for (int index : {-1, 3, 1 << 24, -(1 << 24)}) {
        line.SetNode(index, {9, 9, 9});
        EXPECT_EQ(line.NodeCount(), 3) << index;
        EXPECT_FLOAT_EQ(line.Length(), 5.0f) << index;
        EXPECT_EQ(line.Node(0), Vector3(0, 0, 0)) << index;
        EXPECT_EQ(line.Node(2), Vector3(0, 0, 5)) << index;
    }
}

// The entries per segment asked for are kept within 1 to 1024, and the track still measures.
TEST_F(Splines, SamplesPerSegmentStayWithinTheirRange) {
    Spline& line = Make({{0, 0, 0}, {0, 0, 6}});
    const std::pair<int, int> cases[] = {{-3, 1},      {0, 1},       {1, 1},        {2, 2},
                                         {1024, 1024}, {1025, 1024}, {100000, 1024}};
    for (const auto& [asked, kept] : cases) {
        line.SetSamplesPerSegment(asked);
        EXPECT_EQ(line.SamplesPerSegment(), kept) << asked;
        EXPECT_FLOAT_EQ(line.Length(), 6.0f) << asked;
    }
}

// Content may hold a track of any length above zero, however short.
TEST_F(Splines, ContentTakesAShortTrackButNotOneOfNoLength) {
    const auto load = [this](const char* nodes) {
        const std::string text = std::string(R"({"objects": [{"name": "Track", "components": [)") +
                                 R"({"type": "Spline", "fields": {"nodes": )" + nodes + "}}]}]}";
        return LoadContentText(world, text, "track.json");
    };
    const LoadResult shortTrack = load("[[0, 0, 0], [0, 0, 0.5]]");
    EXPECT_TRUE(shortTrack.Ok()) << shortTrack.error->ToString();
    const LoadResult none = load("[[0, 0, 1], [0, 0, 1]]");
    ASSERT_FALSE(none.Ok());
    EXPECT_NE(none.error->ToString().find("the spline has zero length"), std::string::npos)
        << none.error->ToString();
}

// With one table entry a segment, distances still run along the whole segment.
TEST_F(Splines, OneSampleASegmentStillMeasuresTheSegment) {
    Spline& line = Make({{0, 0, 0}, {0, 0, 6}});
    line.SetSamplesPerSegment(1);
    EXPECT_FLOAT_EQ(line.Length(), 6.0f);
    EXPECT_FLOAT_EQ(line.DistanceAtNodeRate(0.5f), 3.0f);
    EXPECT_FLOAT_EQ(line.DistanceAtNodeRate(1.0f), 6.0f);
    EXPECT_FLOAT_EQ(line.NodeRateAtDistance(3.0f), 0.5f);
}

// On a bend, a stretch of coincident nodes takes the direction of the nearest segment that has
// one, the one ahead before the one behind when both are as near.
TEST_F(Splines, CoincidentNodesOnABendTakeTheDirectionAhead) {
    Spline& bent = Make({{0, 0, 0}, {0, 0, 4}, {0, 0, 4}, {0, 0, 4}, {0, 0, 4}, {4, 0, 4}});
    ExpectNear(bent.SampleAtNodeRate(2.5f).tangent, {1, 0, 0});
    // The nearest direction ahead, not one farther on.
    Spline& onward = Make({{0, 0, 0}, {0, 0, 4}, {0, 0, 4}, {4, 0, 4}, {4, 0, 8}});
    ExpectNear(onward.SampleAtNodeRate(1.5f).tangent, {1, 0, 0});
    // A track that ends on a repeated node has nothing ahead: the direction behind.
    Spline& ending = Make({{0, 0, 0}, {0, 0, 4}, {0, 0, 4}});
    ExpectNear(ending.SampleAtNodeRate(1.5f).tangent, {0, 0, 1});
}

}  // namespace
}  // namespace duorun
