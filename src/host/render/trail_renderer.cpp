/*
 * Records where a moving object has been and lets those points age away. While the component is
 * enabled, a frame-end hook calls Record, which drops expired points first and then may write the
 * position into a fixed ring. Point turns a rank, newest first, into a ring slot.
 */
#include "host/render/trail_renderer.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/core/world.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(TrailRenderer)

TrailRenderer::TrailRenderer() : points_(kMaxPoints) {}

TrailRenderer::~TrailRenderer() {
    // The hook captures this, so it must not outlive the renderer.
    if (hooked_) GetWorld().RemoveFrameHooks(this);
}

void TrailRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("colorGradient", colorGradient_);
    f("time", time_);
    f("startWidth", startWidth_);
    f("endWidth", endWidth_);
    f("minVertexDistance", minVertexDistance_);
    f("emitting", emitting_);
}

void TrailRenderer::OnEnable() {
    Clear();
    if (hooked_) return;
    hooked_ = true;
    GetWorld().AddFrameHook(FramePhase::FrameEnd, this, [this] {
        Record(GetTransform().Position(), GetWorld().GetTime().TimeSinceStart());
    });
}

void TrailRenderer::OnDisable() {
    if (!hooked_) return;
    hooked_ = false;
    GetWorld().RemoveFrameHooks(this);
}

const TrailPoint& TrailRenderer::Point(int i) const {
    // Adding kMaxPoints keeps the remainder from going negative: newest_ 2 and i 5 give slot 253.
    return points_[static_cast<std::size_t>((newest_ - i + kMaxPoints) % kMaxPoints)];
}

void TrailRenderer::Record(const Vector3& position, double now) {
    // The oldest points are at the end of the list.
    while (count_ > 0 && now - Point(count_ - 1).time > static_cast<double>(time_)) --count_;
    if (!emitting_) return;
    if (hasLast_) {
        const Vector3 step = position - last_;
        // Squared lengths are compared, which needs no root.
        if (glm::dot(step, step) < minVertexDistance_ * minVertexDistance_) return;
    }
    last_ = position;
    hasLast_ = true;
    newest_ = (newest_ + 1) % kMaxPoints;
    points_[static_cast<std::size_t>(newest_)] = {position, now};
    count_ = std::min(count_ + 1, kMaxPoints);
}

float TrailRenderer::Fraction(double age) const {
    // Also catches a time that is not a number.
    if (!(time_ > 0.0f)) return 1.0f;
    return std::clamp(static_cast<float>(age / static_cast<double>(time_)), 0.0f, 1.0f);
}

}  // namespace duorun
