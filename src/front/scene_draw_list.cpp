/*
 * Flattens a world's active objects into the lists one frame is drawn from: primitives grouped by
 * shape, generated meshes, and blended quads for particles, trails and sprites. Build empties the
 * lists, sets up view, fog and light, then walks the objects once. AddParticles, AddTrail and
 * AddSprite hand their quads to AddEffect, which stores the depth that Build sorts by at the end.
 * Without a main camera no quads are made, and view_, projection_ and background_ keep their
 * earlier values, so hasCamera_ has to be checked before they are used.
 */
#include "front/scene_draw_list.h"

#include <algorithm>
#include <cmath>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/camera_shake.h"
#include "host/render/debris.h"
#include "host/render/fracture.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_system.h"
#include "host/render/particle_system_renderer.h"
#include "host/render/projection.h"
#include "host/render/render_settings.h"
#include "host/render/shader_property.h"
#include "host/render/sprite_renderer.h"
#include "host/render/track_ribbon.h"
#include "host/render/trail_renderer.h"

namespace duorun::front {
namespace {

// The light a scene without a directional light gets: from above, a little from the left and
// from behind the camera, so fronts and tops read apart.
const Vector3 kDefaultLightDirection = glm::normalize(Vector3(-0.35f, 1.0f, -0.55f));
// The most pieces one broken mesh shows.
constexpr int kMaxPieces = 32;

// White is the neutral value for Multiply, so a renderer without a material keeps its own colours.
Color MaterialColor(const Renderer& renderer) {
    const AssetRef<Material>& material = renderer.DrawnMaterial();
    const Material* m = material.get();
    return m ? m->MainColor() : Color::White();
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The shader whose sprites blend from "_TopColor" at their top edge to "_BottomColor" at the
// bottom one.
constexpr const char* kGradientShader = "Shader Graphs/Gradient";

// Generation 2 with index 5 gives 0x200000005, so the same index under another generation makes a
// different key.
std::uint64_t KeyOf(const Component& c) {
    const ObjectHandle h = c.Handle();
    return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}

}  // namespace

std::size_t SceneDrawList::InstanceCount() const {
    std::size_t n = generated_.size() + effects_.size();
    for (const auto& list : primitives_) n += list.size();
    return n;
}

// The camera's shake from the impulses the game emitted, when the world's impulse port is the
// recorder that keeps them; another listener carries impulses out itself.
Vector3 SceneDrawList::ShakeOffset(World& world) {
    const auto* recorder =
        dynamic_cast<const RecordingCameraImpulseListener*>(&CameraImpulses::Of(world).Listener());
    if (!recorder) return {0, 0, 0};
    return CameraShakeOffset(recorder->Impulses(), world.GetTime().TimeSinceStart());
}

void SceneDrawList::AddEffect(EffectQuad quad, const Eye& eye) {
    const Vector3 middle =
        (quad.corners[0] + quad.corners[1] + quad.corners[2] + quad.corners[3]) * 0.25f;
    // Depth is measured along the view direction, not as straight distance: a quad 10 ahead and 10
    // to the side has depth 10, the same as one 10 straight ahead.
    quad.depth = glm::dot(middle - eye.position, eye.forward);
    // The sort needs an order: a place that is not a number sorts as the camera's own.
    if (!std::isfinite(quad.depth)) quad.depth = 0.0f;
    effects_.push_back(quad);
}

void SceneDrawList::AddParticles(const GameObject& object, const Eye& eye) {
    const ParticleSystemRenderer* renderer = object.GetComponent<ParticleSystemRenderer>();
    const ParticleSystem* system = object.GetComponent<ParticleSystem>();
    if (!renderer || !renderer->IsVisible() || !system) return;
    const Color tint = MaterialColor(*renderer);
    const Matrix4 toWorld = system->SimulationToWorld();
    for (const Particle& particle : system->Particles()) {
        const Color color = Multiply(system->ColorOf(particle), tint);
        if (color.a <= 0.0f) continue;
        Particle p = particle;
        // Only the position goes through toWorld. Size and rotation are used as they are, so a
        // scale in that matrix moves particles apart without enlarging them.
        p.position = Vector3(toWorld * Vector4(p.position, 1.0f));
        const float angle = p.rotation * math::kDeg2Rad;
        const float half = p.size * 0.5f;
        // The eye's right and up axes, turned by the particle's rotation, keep the square facing
        // the camera. At 0 degrees across is right and along is up; at 90 degrees across is up and
        // along is minus right.
        const Vector3 across = (std::cos(angle) * eye.right + std::sin(angle) * eye.up) * half;
        const Vector3 along = (std::cos(angle) * eye.up - std::sin(angle) * eye.right) * half;
        EffectQuad quad;
        quad.corners = {p.position - across - along, p.position + across - along,
                        p.position + across + along, p.position - across + along};
        quad.colors = {color, color, color, color};
        AddEffect(quad, eye);
    }
}

void SceneDrawList::AddTrail(const GameObject& object, const Eye& eye, double now) {
    const TrailRenderer* trail = object.GetComponent<TrailRenderer>();
    if (!trail || !trail->IsVisible() || trail->PointCount() == 0) return;
    const Color tint = MaterialColor(*trail);
    // The line: the object's position now, then the points newest to oldest.
    const int count = trail->PointCount() + 1;
    // With 3 stored points count is 4: index 0 is the object itself and index 1 is stored point 0.
    // This joins the band to the object even when it has moved since the newest point.
    const auto position = [&](int i) {
        return i == 0 ? object.GetTransform().Position() : trail->Point(i - 1).position;
    };
    const auto fraction = [&](int i) {
        return i == 0 ? 0.0f : trail->Fraction(now - trail->Point(i - 1).time);
    };
    // Half the band's width at point i, across the line and facing the camera.
    const auto side = [&](int i) {
        // The direction runs from the previous point to the next one, so two quads that meet at a
        // point share the same edge. The ends have one neighbour only: with 4 points, i = 0 uses
        // points 1 and 0, and i = 3 uses 3 and 2.
        const Vector3 tangent = position(std::min(i + 1, count - 1)) - position(std::max(i - 1, 0));
        Vector3 across = glm::cross(tangent, eye.position - position(i));
        const float length = glm::length(across);
        // The cross product is zero when the neighbours coincide or the line points straight at
        // the eye; dividing by its length would then give NaN corners.
        across = length > 1e-6f ? across / length : eye.right;
        return across * (trail->WidthAt(fraction(i)) * 0.5f);
    };
    Vector3 a = position(0), aSide = side(0);
    Color aColor = Multiply(trail->ColorAt(0.0f), tint);
    for (int i = 1; i < count; ++i) {
        const Vector3 b = position(i), bSide = side(i);
        const Color bColor = Multiply(trail->ColorAt(fraction(i)), tint);
        // Skips a segment of no length, such as when the object still stands on its newest point,
        // and one that is transparent at both ends. One visible end is enough to draw, so the band
        // can fade out. The step to the next point below happens either way.
        if (glm::dot(b - a, b - a) > 0.0f && (aColor.a > 0.0f || bColor.a > 0.0f)) {
            EffectQuad quad;
            quad.corners = {a - aSide, a + aSide, b + bSide, b - bSide};
            quad.colors = {aColor, aColor, bColor, bColor};
            AddEffect(quad, eye);
        }
        a = b;
        aSide = bSide;
        aColor = bColor;
    }
}

void SceneDrawList::AddSprite(const GameObject& object, const Eye& eye) {
    const SpriteRenderer* renderer = object.GetComponent<SpriteRenderer>();
    if (!renderer || !renderer->IsVisible() || !renderer->GetSprite()) return;
    const Sprite& sprite = *renderer->GetSprite();
    // Its rectangle in world units; a sprite that names no part of its image is one unit square.
    const Vector4& rect = sprite.Rect();
    const float ppu = sprite.PixelsPerUnit() > 0.0f ? sprite.PixelsPerUnit() : 100.0f;
    const bool whole = rect.z <= 0.0f || rect.w <= 0.0f;
    // A 200 x 100 pixel rect at 100 pixels per unit is 2 x 1 units.
    const Vector2 size = whole ? Vector2(1.0f, 1.0f) : Vector2(rect.z, rect.w) / ppu;
    // The pivot is a fraction of the size and lands on the object's origin: (0.5, 0.5) on a 2 x 1
    // sprite gives corners (-1, -0.5) and (1, 0.5).
    const Vector2 low = -sprite.Pivot() * size, high = low + size;
    const Matrix4 m = object.GetTransform().LocalToWorldMatrix();
    const auto at = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0.0f, 1.0f)); };
    Color top = renderer->GetColor(), bottom = top;
    const Material* material = renderer->DrawnMaterial().get();
    // A gradient material tints each edge by its own colour and leaves an edge alone when that
    // colour is not set. Its main colour is not used.
    if (material && material->Shader() == kGradientShader) {
        if (material->HasColor(ShaderProperty::kTopColor))
            top = Multiply(top, material->GetColor(ShaderProperty::kTopColor));
        if (material->HasColor(ShaderProperty::kBottomColor))
            bottom = Multiply(bottom, material->GetColor(ShaderProperty::kBottomColor));
    } else if (material) {
        top = bottom = Multiply(top, material->MainColor());
    }
    if (top.a <= 0.0f && bottom.a <= 0.0f) return;
    EffectQuad quad;
    quad.corners = {at(low.x, low.y), at(high.x, low.y), at(high.x, high.y), at(low.x, high.y)};
    // Same order as the corners: the first two are the bottom edge, the last two the top.
    quad.colors = {bottom, bottom, top, top};
    AddEffect(quad, eye);
}

void SceneDrawList::Build(World& world, int width, int height) {
    for (auto& list : primitives_) list.clear();
    generated_.clear();
    effects_.clear();

    const Camera* camera = Camera::Main();
    hasCamera_ = camera != nullptr;
    if (camera) {
        // The shake moves the camera drawn from, never the camera the game reads.
        Matrix4 shaken(1.0f);
        // Moving the world by minus the offset before the view is applied has the same effect as
        // moving the camera by plus the offset.
        shaken[3] = Vector4(-ShakeOffset(world), 1.0f);
        view_ = ViewMatrix(*camera) * shaken;
        // A height of 0 counts as 1, which keeps the aspect finite.
        const float aspect =
            static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
        projection_ = ProjectionMatrix(*camera, aspect);
        background_ = camera->BackgroundColor();
    }

    const RenderSettings& settings = world.Get<RenderSettings>();
    // Mode 0 stands for no fog; the other fog values are copied even then.
    fogMode_ = settings.Fog() ? static_cast<int>(settings.GetFogMode()) : 0;
    fogColor_ = settings.FogColor();
    fogDensity_ = settings.FogDensity();
    fogStart_ = settings.FogStartDistance();
    fogEnd_ = settings.FogEndDistance();

    Eye eye;
    if (camera) {
        // Taken from the shaken view, so quads face the camera that is really drawn from. The
        // third column is used as forward without a change of sign, which relies on a view space
        // that looks along +z; with -z the depths would change sign and the sort would run near to
        // far.
        const Matrix4 toWorld = glm::inverse(view_);
        eye.right = glm::normalize(Vector3(toWorld[0]));
        eye.up = glm::normalize(Vector3(toWorld[1]));
        eye.forward = glm::normalize(Vector3(toWorld[2]));
        eye.position = Vector3(toWorld[3]);
    }

    bool lit = false;
    lightDirection_ = kDefaultLightDirection;
    lightColor_ = {0.6f, 0.6f, 0.6f, 1.0f};
    const double now = world.GetTime().TimeSinceStart();
    std::array<DebrisPiece, kMaxPieces> pieces;

    world.ForEachActiveObject([&](GameObject& object) {
        const Transform& transform = object.GetTransform();
        // The first enabled directional light met in the walk is used and later ones are ignored.
        // If none turns up, the default direction and grey set above remain.
        if (!lit) {
            if (const Light* light = object.GetComponent<Light>();
                light && light->Enabled() && light->Type() == LightType::Directional) {
                lit = true;
                // The light shines along its forward axis; the shader wants the way back to it.
                lightDirection_ = -glm::normalize(transform.Forward());
                const Color c = light->GetColor();
                // Intensity is multiplied into the colour, so its parts may exceed 1.
                const float k = light->Intensity();
                lightColor_ = {c.r * k, c.g * k, c.b * k, 1.0f};
            }
        }
        if (camera) {
            AddParticles(object, eye);
            AddTrail(object, eye, now);
            AddSprite(object, eye);
        }
        const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
        if (!renderer) return false;
        // Debris replaces the whole mesh. This comes before the visibility test below, so the
        // pieces are drawn even when the renderer itself is hidden.
        if (const MeshFracture* fracture = object.GetComponent<MeshFracture>();
            fracture && fracture->IsBroken()) {
            // The pieces are placed from the seconds since the break: broken at 10.0 and drawn at
            // 10.5 gives 0.5. The difference is taken in double and narrowed afterwards, which
            // keeps it exact enough when the world has run for long.
            const int count =
                PlaceDebris(fracture->Debris(), renderer->MeshCenter(), renderer->MeshSize(),
                            static_cast<float>(now - fracture->Debris().brokenAt), pieces);
            const Color color = MaterialColor(*renderer);
            for (int i = 0; i < count; ++i) {
                const DebrisPiece& p = pieces[static_cast<std::size_t>(i)];
                Matrix4 m = glm::mat4_cast(p.rotation);
                // Scaling the columns of the rotation sizes the box along its own axes before it
                // is turned, so a rotated piece is not skewed.
                m[0] *= p.size.x;
                m[1] *= p.size.y;
                m[2] *= p.size.z;
                m[3] = Vector4(p.position, 1.0f);
                primitives_[static_cast<std::size_t>(PrimitiveType::Box)].push_back({m, color});
            }
            return false;
        }
        if (!renderer->IsVisible()) return false;
        const Matrix4 placement = transform.LocalToWorldMatrix();
        const Color color = MaterialColor(*renderer);
        // A generated mesh comes from the object's TrackRibbon; without one, or with no indices,
        // nothing is drawn.
        if (renderer->Mesh() == MeshKind::Generated) {
            if (const TrackRibbon* ribbon = object.GetComponent<TrackRibbon>()) {
                const Mesh& mesh = ribbon->GetMesh();
                // The list holds a pointer to the ribbon's mesh rather than a copy, so the mesh
                // must stay alive and in place until the list has been drawn.
                if (!mesh.indices.empty())
                    generated_.push_back({&mesh, KeyOf(*ribbon), {placement, color}});
            }
            return false;
        }
        // The cast goes by number, so the values of MeshKind other than Generated must match those
        // of PrimitiveType and stay within primitives_. A new shape has to be added to both enums
        // at the same value.
        const auto type = static_cast<PrimitiveType>(static_cast<int>(renderer->Mesh()));
        // The mesh's own matrix applies first, then the object's placement in the world.
        primitives_[static_cast<std::size_t>(type)].push_back(
            {placement * renderer->MeshMatrix(), color});
        return false;
    });
    // Far to near, so that what is nearer blends over what lies behind it.
    std::sort(effects_.begin(), effects_.end(),
              [](const EffectQuad& a, const EffectQuad& b) { return a.depth > b.depth; });
}

}  // namespace duorun::front
