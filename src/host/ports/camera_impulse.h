// The camera rig's impulse port: impulse sources (camera_impulse_source.h) emit impulses,
// and the world's CameraImpulseListener carries them out on the camera. By default the
// listener is a recorder that keeps and logs every impulse; the program may replace it.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string_view>
#include <utility>

#include "host/core/asset.h"
#include "host/core/math.h"
#include "host/core/object.h"
#include "host/ports/record_ring.h"
#include "host/ports/recording_port.h"

namespace duorun {

class World;

// The shape of the shake an impulse produces, an asset set in the editor.
class ImpulseSignalShape : public Asset {
public:
    // peak displacement of the camera, in world units per unit of impulse strength
    float amplitude = 1.0f;
    // oscillations per second
    float frequency = 1.0f;
    // seconds until the shake has died away
    float duration = 0.2f;

    void Reflect(Fields& fields) override;
};

struct CameraImpulse {
    // the source component that emitted it / empty when none
    ObjectHandle source;
    // world position the impulse starts from
    Vector3 position{0, 0, 0};
    // direction and strength
    Vector3 velocity{0, 0, 0};
    // the source's signal shape when it emitted / null when the source had none
    AssetRef<ImpulseSignalShape> shape;
    // game time (scaled seconds since start) of the impulse
    double time = 0.0;
};

class CameraImpulseListener {
public:
    virtual ~CameraImpulseListener() = default;
    virtual void Receive(const CameraImpulse& impulse) = 0;
};

// Keeps every impulse (the most recent kMaxRecords of them) and logs one info line each.
class RecordingCameraImpulseListener final : public CameraImpulseListener {
public:
    static constexpr std::size_t kMaxRecords = 4096;

    explicit RecordingCameraImpulseListener(World& world) : world_(world), impulses_(kMaxRecords) {}

    void Receive(const CameraImpulse& impulse) override;

    const RecordRing<CameraImpulse>& Impulses() const { return impulses_; }
    void Clear() { impulses_.clear(); }

private:
    World& world_;
    RecordRing<CameraImpulse> impulses_;
};

// The world's impulse port, kept in per-world storage: CameraImpulses::Of(world).
class CameraImpulses : public RecordingPort<CameraImpulseListener, RecordingCameraImpulseListener> {
public:
    explicit CameraImpulses(World& world) : RecordingPort(world) {}

    static CameraImpulses& Of(World& world);

    CameraImpulseListener& Listener() { return Port(); }
    // Replaces the listener; null puts a fresh recorder back.
    void SetListener(std::unique_ptr<CameraImpulseListener> listener) {
        Replace(std::move(listener));
    }
};

}  // namespace duorun
