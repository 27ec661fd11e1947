// TrailRenderer: draws a ribbon behind its moving object, coloured along its length by a
// gradient (time 0 at the object, 1 at the trail's end) and narrowing from `startWidth` at the
// object to `endWidth` at the end.
//
// The trail is a list of points the object passed: at the end of every frame
// (FramePhase::FrameEnd, after everything has moved) the object's position becomes a new point
// when it lies at least `minVertexDistance` from the newest one, and points older than `time`
// seconds of game time go. The ribbon runs from the object's position now through the points,
// newest to oldest. The points sit in a ring of kMaxPoints made with the renderer (the oldest
// gives way when it is full), so recording them allocates nothing. A trail enabled again starts
// empty.
#pragma once

#include <vector>

#include "host/core/math.h"
#include "host/render/gradient.h"
#include "host/render/renderer.h"

namespace duorun {

struct TrailPoint {
    Vector3 position{0, 0, 0};
    // the world's scaled time (TimeSinceStart) when the object was there
    double time = 0.0;
};

class TrailRenderer final : public Renderer {
public:
    // The most points one trail keeps.
    static constexpr int kMaxPoints = 256;

    TrailRenderer();
    ~TrailRenderer() override;

    const Gradient& ColorGradient() const { return colorGradient_; }
    void SetColorGradient(const Gradient& gradient) { colorGradient_ = gradient; }
    // Seconds a point of the trail lasts.
    float Time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    // Width in world units at the object and at the trail's end.
    float StartWidth() const { return startWidth_; }
    void SetStartWidth(float width) { startWidth_ = width; }
    float EndWidth() const { return endWidth_; }
    void SetEndWidth(float width) { endWidth_ = width; }
    // How far the object moves before a new point is made.
    float MinVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float distance) { minVertexDistance_ = distance; }
    // Whether new points are made; the old ones still age away when off.
    bool Emitting() const { return emitting_; }
    void SetEmitting(bool emitting) { emitting_ = emitting; }

    // ---- the points
    int PointCount() const { return count_; }
    // Point `i`, 0 the newest, PointCount() - 1 the oldest.
    const TrailPoint& Point(int i) const;
    // Lets go of every point.
    void Clear() {
        count_ = 0;
        hasLast_ = false;
    }
    // What the end of a frame does: lets the points older than `time` go, then adds `position`
    // as the newest point when it lies far enough from the last point made (and the trail
    // emits), so an object at rest leaves no points once its old ones are gone. Tests may call
    // it directly.
    void Record(const Vector3& position, double now);
    // Where along the trail a point of that age lies: 0 at the object, 1 at the end.
    float Fraction(double age) const;
    Color ColorAt(float fraction) const { return colorGradient_.Evaluate(fraction); }
    float WidthAt(float fraction) const { return math::Lerp(startWidth_, endWidth_, fraction); }

    // Fields: the Renderer's, then colorGradient, time, startWidth, endWidth,
    // minVertexDistance, emitting.
    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Gradient colorGradient_;
    float time_ = 5.0f;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    float minVertexDistance_ = 0.1f;
    bool emitting_ = true;

    // ---- not content: a copy starts empty
    // the ring of points: `newest_` is the slot of point 0; count_ points are kept
    std::vector<TrailPoint, recycled_memory::Allocator<TrailPoint>> points_;
    int newest_ = 0;
    int count_ = 0;
    // where the last point was made, even once it has gone / unset after Clear()
    Vector3 last_{0, 0, 0};
    bool hasLast_ = false;
    bool hooked_ = false;
};

}  // namespace duorun
