// Camera: what a renderer needs to draw the scene from this object, and the projection
// between the world and the screen. Position and rotation come from the object's transform
// (its scale is ignored); the camera looks along its forward (+Z) axis with +Y up. The screen
// is the current world's (screen_input.h).
#pragma once

#include "host/core/component.h"
#include "host/core/math.h"

namespace duorun {

class Camera final : public Component {
public:
    // The tag that marks the main camera.
    static constexpr const char* kMainCameraTag = "MainCamera";

    Camera() = default;

    // The first enabled camera on an active object tagged kMainCameraTag, in the order the
    // cameras were enabled / null when there is none.
    static Camera* Main();

    // Vertical field of view in degrees, kept within [0.01, 179].
    float FieldOfView() const;
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
    float FarClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the view's height in world units, for an orthographic camera; kept above 0.
    float OrthographicSize() const;
    void SetOrthographicSize(float size);
    Color BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }

    // Screen width / height.
    float Aspect() const;
    // x and y in pixels from the bottom-left corner of the screen, z the distance in front of
    // the camera along its forward axis in world units (negative behind it, where x and y are
    // mirrored as with any pinhole projection). A point in the camera's own plane is taken
    // as a tiny distance in front, so the result is always finite for a finite point.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The same with x and y as fractions of the screen (0..1 inside it).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The inverse: x, y in pixels and z the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    // Fields: fieldOfView, nearClipPlane, farClipPlane, orthographic, orthographicSize,
    // backgroundColor. A field of view or size out of its range in content reads as kept in it.
    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 0.0f};
};

}  // namespace duorun
