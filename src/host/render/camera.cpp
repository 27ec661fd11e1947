/*
 * Projects points between world, viewport and screen, and finds the world's main camera. Enabling
 * and disabling maintain a per-world list that Main() searches in order. World points are first
 * turned into camera space and then divided by the half extents of the view at their depth;
 * ScreenToWorldPoint() runs the same steps backwards. The pixel size comes from the world's
 * InputState, so results change with the screen.
 */
#include "host/render/camera.h"

#include <cmath>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/ref.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"

namespace duorun {
namespace {

constexpr float kMinDepth = 1e-6f;
constexpr float kMinFieldOfView = 0.01f;
constexpr float kMaxFieldOfView = 179.0f;
constexpr float kMinOrthographicSize = 1e-6f;

struct EnabledCameras {
    // in the order they were enabled; entries go when their camera is disabled
    std::vector<Ref<Camera>> cameras;
};

}  // namespace

Camera* Camera::Main() {
    // Being static, this relies on a current world and gives null without one.
    World* world = World::Current();
    if (!world) return nullptr;
    for (const Ref<Camera>& ref : world->Get<EnabledCameras>().cameras) {
        Camera* c = ref.Get();
        if (c && c->IsActiveAndEnabled() && c->CompareTag(kMainCameraTag)) return c;
    }
    return nullptr;
}

void Camera::OnEnable() {
    // Appending means a camera that is disabled and enabled again moves behind the others, which
    // can change what Main() returns.
    GetWorld().Get<EnabledCameras>().cameras.push_back(Ref<Camera>(this));
}

void Camera::OnDisable() {
    auto& list = GetWorld().Get<EnabledCameras>().cameras;
    const ObjectHandle self = Handle();
    // Also sweeps out refs that no longer resolve, whichever camera they belonged to.
    std::erase_if(list, [&](const Ref<Camera>& r) { return r.Handle() == self || !r; });
}

float Camera::FieldOfView() const {
    // Clamped on reading too, since Reflect() writes the field directly, past the setter.
    return math::Clamp(fieldOfView_, kMinFieldOfView, kMaxFieldOfView);
}

void Camera::SetFieldOfView(float degrees) {
    // Clamping does not reliably remove NaN, so it is refused and the old value stays.
    if (std::isnan(degrees)) return;
    fieldOfView_ = math::Clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

float Camera::OrthographicSize() const {
    return std::max(orthographicSize_, kMinOrthographicSize);
}

void Camera::SetOrthographicSize(float size) {
    if (std::isnan(size)) return;
    orthographicSize_ = std::max(size, kMinOrthographicSize);
}

void Camera::Reflect(Fields& f) {
    Component::Reflect(f);
    f("fieldOfView", fieldOfView_);
    f("nearClipPlane", nearClipPlane_);
    f("farClipPlane", farClipPlane_);
    f("orthographic", orthographic_);
    f("orthographicSize", orthographicSize_);
    f("backgroundColor", backgroundColor_);
}

float Camera::Aspect() const {
    const InputState& screen = GetWorld().Get<InputState>();
    return static_cast<float>(screen.ScreenWidth()) / static_cast<float>(screen.ScreenHeight());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = GetTransform();
    const Vector3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    float depth = local.z;
    const float aspect = Aspect();
    if (orthographic_) {
        const float halfHeight = OrthographicSize();
        // Orthographic size does not vary with depth, so no minimum depth is needed here.
        return {0.5f + 0.5f * local.x / (halfHeight * aspect), 0.5f + 0.5f * local.y / halfHeight,
                depth};
    }
    // Keeps the divisor away from 0 while preserving the sign, so points just behind the camera
    // stay mirrored.
    if (std::abs(depth) < kMinDepth) depth = depth < 0.0f ? -kMinDepth : kMinDepth;
    // Half the view's height at this depth: at 60 degrees and depth 10 it is about 5.77, so a
    // point 5.77 up lands at y = 1, the top edge.
    const float halfHeight = std::tan(FieldOfView() * 0.5f * math::kDeg2Rad) * depth;
    return {0.5f + 0.5f * local.x / (halfHeight * aspect), 0.5f + 0.5f * local.y / halfHeight,
            local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const InputState& screen = GetWorld().Get<InputState>();
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(screen.ScreenWidth()),
            v.y * static_cast<float>(screen.ScreenHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    const InputState& screen = GetWorld().Get<InputState>();
    const float vx = screenPoint.x / static_cast<float>(screen.ScreenWidth());
    const float vy = screenPoint.y / static_cast<float>(screen.ScreenHeight());
    const float depth = screenPoint.z;
    const float aspect = Aspect();
    // With a negative depth this is negative too, which undoes the mirroring of points behind the
    // camera. At depth 0 a perspective view shrinks to a point, so each pixel gives the camera's
    // own position.
    const float halfHeight = orthographic_
                                 ? OrthographicSize()
                                 : std::tan(FieldOfView() * 0.5f * math::kDeg2Rad) * depth;
    const Vector3 local{(vx - 0.5f) * 2.0f * halfHeight * aspect, (vy - 0.5f) * 2.0f * halfHeight,
                        depth};
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

DUORUN_REGISTER_COMPONENT(Camera)

}  // namespace duorun
