#include "host/ports/audio.h"

#include <cstdio>

#include "host/core/world.h"

namespace duorun {

void RecordingAudioDevice::PlaySound(std::string_view name, float volume, float pitch) {
    Record(AudioCall::PlaySound, name, volume, pitch);
}

void RecordingAudioDevice::StartMusic(std::string_view name, float volume) {
    Record(AudioCall::StartMusic, name, volume, 1.0f);
}

void RecordingAudioDevice::StopMusic() {
    Record(AudioCall::StopMusic, {}, 0.0f, 1.0f);
}

void RecordingAudioDevice::SetMasterVolumes(float sound, float music) {
    Record(AudioCall::SetMasterVolumes, {}, sound, music);
}

std::vector<std::string> RecordingAudioDevice::SoundsPlayed() const {
    std::vector<std::string> names;
    for (const AudioRecord& r : calls_)
        if (r.call == AudioCall::PlaySound) names.push_back(r.name);
    return names;
}

void RecordingAudioDevice::Record(AudioCall call, std::string_view name, float volume,
                                  float pitch) {
    if (calls_.size() >= kMaxRecords) calls_.pop_front();
    calls_.push_back({call, std::string(name), volume, pitch, world_.GetTime().TimeSinceStart()});
    char line[160];
    switch (call) {
        case AudioCall::PlaySound:
            std::snprintf(line, sizeof line, "Audio: sound %.*s, volume %.2f, pitch %.3f",
                          static_cast<int>(name.size()), name.data(), volume, pitch);
            break;
        case AudioCall::StartMusic:
            std::snprintf(line, sizeof line, "Audio: music %.*s, volume %.2f",
                          static_cast<int>(name.size()), name.data(), volume);
            break;
        case AudioCall::StopMusic:
            std::snprintf(line, sizeof line, "Audio: music stopped");
            break;
        case AudioCall::SetMasterVolumes:
            std::snprintf(line, sizeof line, "Audio: master volumes sound %.2f, music %.2f", volume,
                          pitch);
            break;
    }
    world_.GetLog().Info(line);
}

Audio& Audio::Of(World& world) {
    return world.Get<Audio>();
}

}  // namespace duorun
