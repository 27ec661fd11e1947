/*
 * Turns the spline on the same object into a band mesh, on demand. GetMesh clamps the settings,
 * compares them and the spline's nodes with those of the last build, and calls Build only on a
 * difference. The result and its keys are mutable members, so a const read may rewrite the mesh.
 */
#include "host/render/track_ribbon.h"

#include <algorithm>
#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/physics/spline.h"

namespace duorun {
namespace {

constexpr float kMinStep = 0.05f;

}  // namespace

const Mesh& TrackRibbon::GetMesh() const {
    const Spline* spline = GetGameObject().GetComponent<Spline>();
    const float width = std::max(width_, 0.0f);
    const float thickness = std::max(thickness_, 0.0f);
    const float step = std::max(step_, kMinStep);
    // No spline compares equal to an empty node list. The first call still builds, since the
    // stored sizes start at -1 and clamped ones are never negative.
    const bool same = spline ? builtNodes_ == spline->Nodes() : builtNodes_.empty();
    if (!same || width != builtWidth_ || thickness != builtThickness_ || step != builtStep_) {
        builtNodes_ = spline ? spline->Nodes() : Spline::NodeList{};
        builtWidth_ = width;
        builtThickness_ = thickness;
        builtStep_ = step;
        Build(spline);
    }
    return mesh_;
}

void TrackRibbon::Build(const Spline* spline) const {
    mesh_.Clear();
    ++mesh_.version;
    if (!spline || spline->NodeCount() < 2 || spline->Length() <= 0.0f) return;
    const float length = spline->Length();
    // Rounded up, so sections are never longer than the step: length 10.5 at step 1 gives 11.
    const int sections = std::max(1, static_cast<int>(std::ceil(length / builtStep_)));
    const float half = builtWidth_ / 2.0f;
    // Straight down in the spline's space, whatever the section's tilt.
    const Vector3 down(0, -builtThickness_, 0);
    // Per section: the top's left and right edge, then each side's top and bottom edge.
    for (int i = 0; i <= sections; ++i) {
        const float d = length * static_cast<float>(i) / static_cast<float>(sections);
        const SplineSample s = spline->SampleAtDistance(d);
        const Vector3 right = s.rotation * Vector3(1, 0, 0);
        const Vector3 up = s.rotation * Vector3(0, 1, 0);
        const Vector3 left = s.location - right * half;
        const Vector3 rightEdge = s.location + right * half;
        // Edges are repeated because top and sides need different normals.
        mesh_.AddVertex(left, up);
        mesh_.AddVertex(rightEdge, up);
        mesh_.AddVertex(left, -right);
        mesh_.AddVertex(left + down, -right);
        mesh_.AddVertex(rightEdge, right);
        mesh_.AddVertex(rightEdge + down, right);
    }
    for (int i = 0; i < sections; ++i) {
        // Six vertices per section: section 2 starts at 12, its neighbour at 18.
        const auto a = static_cast<std::uint32_t>(6 * i);
        const std::uint32_t b = a + 6;
        // top: left-near, left-far, right-far, right-near
        mesh_.AddQuad(a, b, b + 1, a + 1);
        // left side faces -right: bottom-near, bottom-far, top-far, top-near
        mesh_.AddQuad(a + 3, b + 3, b + 2, a + 2);
        // right side faces +right
        mesh_.AddQuad(a + 4, b + 4, b + 5, a + 5);
    }
}

void TrackRibbon::Reflect(Fields& f) {
    f("width", width_);
    f("thickness", thickness_);
    f("step", step_);
}

DUORUN_REGISTER_COMPONENT(TrackRibbon)

}  // namespace duorun
