// TrackRibbon: the mesh of a track, generated from the spline on the same object: a flat band
// `width` wide centred on the curve, with sides `thickness` deep below it. The mesh is in the
// spline object's own space; a MeshRenderer on that object with mesh "Generated" draws it.
//
// The mesh is rebuilt when the spline's nodes, the width or the thickness change (checked when
// it is read), so reading it every frame costs a comparison and allocates nothing.
#pragma once

#include <string_view>
#include <vector>

#include "host/core/component.h"
#include "host/core/recycled_memory.h"
#include "host/render/mesh.h"

namespace duorun {

class Spline;

class TrackRibbon final : public Component {
public:
    TrackRibbon() = default;

    float Width() const { return width_; }
    // Kept at 0 or more.
    void SetWidth(float width) { width_ = width > 0.0f ? width : 0.0f; }
    float Thickness() const { return thickness_; }
    void SetThickness(float thickness) { thickness_ = thickness > 0.0f ? thickness : 0.0f; }
    // Length of track between two cross-sections, in the spline's units.
    float Step() const { return step_; }
    void SetStep(float step) { step_ = step; }

    // The ribbon for the spline as it is now / an empty mesh when the object has no spline or
    // the spline has fewer than two nodes.
    const Mesh& GetMesh() const;

    // Fields: width, thickness, step. Negative sizes in content read as 0; a step below 0.05
    // reads as 0.05.
    void Reflect(Fields& fields) override;

private:
    void Build(const Spline* spline) const;

    float width_ = 4.0f;
    float thickness_ = 0.3f;
    float step_ = 1.0f;
    // what the mesh was built from: the nodes, width, thickness and step
    mutable std::vector<Vector3, recycled_memory::Allocator<Vector3>> builtNodes_;
    mutable float builtWidth_ = -1.0f;
    mutable float builtThickness_ = -1.0f;
    mutable float builtStep_ = -1.0f;
    mutable Mesh mesh_;
};

}  // namespace duorun
