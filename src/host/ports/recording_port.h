// RecordingPort<TPort, TRecorder>: a world's hold on a port to the outside (a device, a
// listener). By default the port is a TRecorder that keeps and logs every call, so that a
// headless run shows what it sent; the program may put a real implementation in its place.
#pragma once

#include <memory>
#include <utility>

namespace duorun {

class World;

// TRecorder derives from TPort and is built from the World.
template <class TPort, class TRecorder>
class RecordingPort {
public:
    explicit RecordingPort(World& world) : world_(world) { Replace(nullptr); }

    // The port when it is the recording default / null after a real one was put in.
    TRecorder* Recorder() { return recorder_; }

protected:
    TPort& Port() { return *port_; }

    // Replaces the port; null puts a fresh recorder back.
    void Replace(std::unique_ptr<TPort> port) {
        if (port) {
            recorder_ = nullptr;
            port_ = std::move(port);
            return;
        }
        auto recorder = std::make_unique<TRecorder>(world_);
        recorder_ = recorder.get();
        port_ = std::move(recorder);
    }

private:
    World& world_;
    std::unique_ptr<TPort> port_;
    // the default recorder while it is the port / null
    TRecorder* recorder_ = nullptr;
};

}  // namespace duorun
