/*
 * Records audio calls in memory instead of playing them. The four device methods all go through
 * Record, which fills one ring slot, stamps it with the game time and logs a line. The volume and
 * pitch slots are shared by the kinds of call, and for master volumes they carry the sound and the
 * music level, so a reader has to look at the call first. Calls unrolls the ring into a copy, and
 * SoundsPlayed filters that copy.
 */
#include "host/ports/audio.h"

#include <cstdio>

#include "host/core/world.h"

namespace duorun {

RecordingAudioDevice::RecordingAudioDevice(World& world) : world_(world) {
    ring_.reserve(kMaxRecords);
}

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

std::vector<AudioRecord> RecordingAudioDevice::Calls() const {
    std::vector<AudioRecord> calls;
    calls.reserve(ring_.size());
    // While the ring is filling, next_ is 0 and this is plain order; once it is full with next_ at
    // 2, slots 2 to 4095 come before 0 and 1.
    for (std::size_t i = 0; i < ring_.size(); ++i)
        calls.push_back(ring_[(next_ + i) % ring_.size()]);
    return calls;
}

std::vector<std::string> RecordingAudioDevice::SoundsPlayed() const {
    std::vector<std::string> names;
    for (const AudioRecord& r : Calls())
        if (r.call == AudioCall::PlaySound) names.push_back(r.name);
    return names;
}

void RecordingAudioDevice::Clear() {
    ring_.clear();
    // next_ has to go back with the records: the ring refills from slot 0, and an old next_ would
    // make Calls begin in the middle.
    next_ = 0;
}

void RecordingAudioDevice::Record(AudioCall call, std::string_view name, float volume,
                                  float pitch) {
    // Once the ring is full the oldest record is written over, its name kept in the room the
    // old one had.
    AudioRecord* record = nullptr;
    if (ring_.size() < kMaxRecords) {
        record = &ring_.emplace_back();
    } else {
        record = &ring_[next_];
        next_ = (next_ + 1) % kMaxRecords;
    }
    record->call = call;
    record->name.assign(name);
    record->volume = volume;
    record->pitch = pitch;
    record->time = world_.GetTime().TimeSinceStart();
    // A name too long for these 160 bytes is cut in the log line only; the record above has it
    // whole.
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
