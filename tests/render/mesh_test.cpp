// The meshes a renderer draws: the built-in primitives, the track ribbon and what a
// MeshRenderer names in content.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "host/content/content.h"
#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/physics/spline.h"
#include "host/render/mesh_renderer.h"
#include "host/render/primitive_mesh.h"
#include "host/render/track_ribbon.h"

namespace duorun {
namespace {

// Every triangle faces the way its vertices' normals point, normals have unit length and
// every index is in range.
void ExpectWellFormed(const Mesh& m, const std::string& what) {
    // Equal counts let the range check below, which tests against the positions alone, cover the
    // normals too. A failed ASSERT leaves this helper but not the calling test, which goes on
    // after it.
    ASSERT_EQ(m.positions.size(), m.normals.size()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    ASSERT_FALSE(m.indices.empty()) << what;
    for (const Vector3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << what;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.positions.size()) << what;
        const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                      c = m.positions[m.indices[i + 2]];
        // The order of the corners sets the sign: for (0,0,0), (0,1,0), (1,0,0) the cross product
        // is (0,0,-1), so with three normals of (0,0,-1) the dot product below is 3. A triangle
        // without area gives 0 and fails the strict comparison as well.
        const Vector3 facing = glm::cross(b - a, c - a);
        const Vector3 n =
            m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        EXPECT_GT(glm::dot(facing, n), 0.0f) << what << ": triangle " << i / 3 << " is inside out";
    }
}

TEST(PrimitiveMesh, EachIsWellFormedAndFillsTheUnitBox) {
    struct Case {
        PrimitiveType type;
        const char* name;
        Vector3 extent;  // half the bounding box
    };
    const Case cases[] = {{PrimitiveType::Box, "box", {0.5f, 0.5f, 0.5f}},
                          {PrimitiveType::Sphere, "sphere", {0.5f, 0.5f, 0.5f}},
                          {PrimitiveType::Cylinder, "cylinder", {0.5f, 0.5f, 0.5f}},
                          {PrimitiveType::Quad, "quad", {0.5f, 0.5f, 0.0f}}};
    for (const Case& c : cases) {
        const Mesh m = MakePrimitiveMesh(c.type);
        ExpectWellFormed(m, c.name);
        Vector3 lo(1e9f), hi(-1e9f);
        for (const Vector3& p : m.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis], c.extent[axis], 1e-4f) << c.name << " axis " << axis;
            EXPECT_NEAR(lo[axis], -c.extent[axis], 1e-4f) << c.name << " axis " << axis;
        }
        // The faces' areas along their normals add up to nothing on a closed surface: no face
        // is missing (the quad's sum is its one face, of area 1, towards -z).
        Vector3 area(0.0f);
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                          d = m.positions[m.indices[i + 2]];
            area += 0.5f * glm::cross(b - a, d - a);
        }
        const Vector3 open = c.extent.z == 0.0f ? Vector3(0, 0, -1) : Vector3(0.0f);
        EXPECT_NEAR(glm::length(area - open), 0.0f, 1e-4f) << c.name;
    }
    // The cylinder's caps go all the way round, each to the side's rim.
    const Mesh cylinder = MakePrimitiveMesh(PrimitiveType::Cylinder);
    for (const float up : {1.0f, -1.0f}) {
        Vector3 lo(1e9f), hi(-1e9f);
        for (std::size_t i = 0; i < cylinder.positions.size(); ++i) {
            if (cylinder.normals[i] != Vector3(0, up, 0)) continue;
            lo = glm::min(lo, cylinder.positions[i]);
            hi = glm::max(hi, cylinder.positions[i]);
        }
        for (int axis : {0, 2}) {
            EXPECT_NEAR(lo[axis], -0.5f, 1e-4f) << "cap " << up << " axis " << axis;
            EXPECT_NEAR(hi[axis], 0.5f, 1e-4f) << "cap " << up << " axis " << axis;
        }
    }
    // The quad faces a camera that looks along +z.
    EXPECT_EQ(MakePrimitiveMesh(PrimitiveType::Quad).normals[0], Vector3(0, 0, -1));
}

// A spline of no length (its nodes on one point) gives no ribbon.
TEST(TrackRibbon, ASplineOfNoLengthGivesNoRibbon) {
    World world;
    GameObject& track = world.CreateObject("Track");
    track.AddComponent<Spline>().SetNodes({{1, 0, 1}, {1, 0, 1}});
    EXPECT_TRUE(track.AddComponent<TrackRibbon>().GetMesh().indices.empty());
}

// Two nodes make a track too: a straight ribbon from one to the other.
TEST(TrackRibbon, TwoNodesGiveAStraightRibbon) {
    World world;
    GameObject& track = world.CreateObject("Track");
    track.AddComponent<Spline>().SetNodes({{0, 0, 0}, {0, 0, 6}});
    const Mesh& mesh = track.AddComponent<TrackRibbon>().GetMesh();
    ExpectWellFormed(mesh, "straight");
    float maxZ = -1e9f;
    for (const Vector3& p : mesh.positions) maxZ = std::max(maxZ, p.z);
    EXPECT_NEAR(maxZ, 6.0f, 1e-4f);
}

TEST(TrackRibbon, FollowsTheSplineAtItsWidthAndRebuildsWhenTheNodesChange) {
    World world;
    GameObject& track = world.CreateObject("Track");
    Spline& spline = track.AddComponent<Spline>();
    spline.SetNodes({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    TrackRibbon& ribbon = track.AddComponent<TrackRibbon>();
    ribbon.SetWidth(3.0f);
    ribbon.SetThickness(0.5f);

    const Mesh& first = ribbon.GetMesh();
    ExpectWellFormed(first, "ribbon");
    const std::uint32_t version = first.version;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxZ = -1e9f;
    for (const Vector3& p : first.positions) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxZ = std::max(maxZ, p.z);
    }
    EXPECT_NEAR(minX, -1.5f, 1e-4f);
    EXPECT_NEAR(maxX, 1.5f, 1e-4f);
    EXPECT_NEAR(minY, -0.5f, 1e-4f);
    EXPECT_NEAR(maxZ, 20.0f, 1e-3f);

    // Reading again changes nothing; moving a node rebuilds.
    EXPECT_EQ(ribbon.GetMesh().version, version);
    spline.SetNode(2, {5, 0, 20});
    const Mesh& moved = ribbon.GetMesh();
    EXPECT_NE(moved.version, version);
    float farX = -1e9f;
    for (const Vector3& p : moved.positions) farX = std::max(farX, p.x);
    EXPECT_GT(farX, 5.0f);

    // A step longer than the whole track still gives one section from end to end.
    ribbon.SetStep(std::numeric_limits<float>::infinity());
    const Mesh& whole = ribbon.GetMesh();
    ExpectWellFormed(whole, "one section");
    EXPECT_FALSE(whole.indices.empty());
    EXPECT_EQ(whole.positions.size(), 12u) << "the edges at the two ends";

    // Without a spline there is nothing to draw.
    GameObject& bare = world.CreateObject("Bare");
    EXPECT_TRUE(bare.AddComponent<TrackRibbon>().GetMesh().indices.empty());
}

TEST(MeshRenderer, ContentNamesThePrimitiveAndItsBox) {
    World world;
    const char* text = R"({"objects": [
        {"name": "Wall", "components": [
          {"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "meshCenter": [0, 0.75, 0],
                                              "meshSize": [0.5, 1.5, 46]}}]},
        {"name": "Track", "components": [
          {"type": "Spline", "fields": {"nodes": [[0, 0, 0], [0, 0, 10]]}},
          {"type": "TrackRibbon", "fields": {"width": 5}},
          {"type": "MeshRenderer", "fields": {"mesh": "Generated"}}]},
        {"name": "Plain", "components": [{"type": "MeshRenderer"}]}]})";
    const LoadResult result = LoadContentText(world, text, "meshes.json");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    const auto& objects = result.content.objects;
    // Objects come back in the order of the text: 0 is Wall, 1 is Track and 2 is Plain.
    const MeshRenderer* wall = objects[0]->GetComponent<MeshRenderer>();
    EXPECT_EQ(wall->Mesh(), MeshKind::Cylinder);
    EXPECT_EQ(wall->MeshCenter(), Vector3(0, 0.75f, 0));
    EXPECT_EQ(wall->MeshSize(), Vector3(0.5f, 1.5f, 46));
    // The box matrix takes the unit primitive onto that box.
    EXPECT_EQ(Vector3(wall->MeshMatrix() * Vector4(0.5f, 0.5f, 0.5f, 1)), Vector3(0.25f, 1.5f, 23));
    EXPECT_EQ(objects[1]->GetComponent<MeshRenderer>()->Mesh(), MeshKind::Generated);
    EXPECT_EQ(objects[1]->GetComponent<TrackRibbon>()->Width(), 5.0f);
    const MeshRenderer* plain = objects[2]->GetComponent<MeshRenderer>();
    EXPECT_EQ(plain->Mesh(), MeshKind::Box);
    EXPECT_EQ(plain->MeshSize(), Vector3(1, 1, 1));

    const LoadResult bad = LoadContentText(
        world,
        R"({"objects": [{"components": [{"type": "MeshRenderer", "fields": {"mesh": "Cone"}}]}]})",
        "bad.json");
    ASSERT_FALSE(bad.Ok());
    // The search respects case, so neither the type name MeshRenderer nor the file name can
    // satisfy it. The message itself has to contain the field's name.
    EXPECT_NE(bad.error->ToString().find("mesh"), std::string::npos) << bad.error->ToString();
}

}  // namespace
}  // namespace duorun
