// The audio port: how the game reaches the speakers. The game talks to the world's
// AudioDevice; by default that is a recorder that keeps every call (and logs it), and the
// window or the page puts a real device in its place. Sounds are named by the files of
// data/sounds without their extension ("pickup" plays data/sounds/pickup.wav).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/ports/recording_port.h"

namespace duorun {

class World;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Plays the named sound once, over whatever plays already. `volume` scales it (0 to 1,
    // times the sound master volume); `pitch` is its playback rate (1 as recorded, 2 an
    // octave up and twice as fast). A name the device has no sound for plays nothing.
    virtual void PlaySound(std::string_view name, float volume, float pitch) = 0;
    // Loops the named sound as the music until StopMusic, in place of any music playing.
    virtual void StartMusic(std::string_view name, float volume) = 0;
    virtual void StopMusic() = 0;
    // What every sound and the music are multiplied with, 0 to 1.
    virtual void SetMasterVolumes(float sound, float music) = 0;
};

enum class AudioCall { PlaySound, StartMusic, StopMusic, SetMasterVolumes };

struct AudioRecord {
    AudioCall call = AudioCall::PlaySound;
    // the sound or music named / empty for StopMusic and SetMasterVolumes
    std::string name;
    // the volume handed over (the sound master volume for SetMasterVolumes) / 0 for StopMusic
    float volume = 0.0f;
    // the pitch of PlaySound (the music master volume for SetMasterVolumes) / 1 otherwise
    float pitch = 1.0f;
    // game time (scaled seconds since start) of the call
    double time = 0.0;
};

// Keeps every call (the most recent kMaxRecords of them, in a ring whose room is made at
// once, each record's name written over the one before it) and logs one info line per call:
// recording allocates nothing in long play (for names that fit a string's own room, 15
// characters, as the game's sounds do).
class RecordingAudioDevice final : public AudioDevice {
public:
    static constexpr std::size_t kMaxRecords = 4096;

    explicit RecordingAudioDevice(World& world);

    void PlaySound(std::string_view name, float volume, float pitch) override;
    void StartMusic(std::string_view name, float volume) override;
    void StopMusic() override;
    void SetMasterVolumes(float sound, float music) override;

    // The kept calls, the oldest first.
    std::vector<AudioRecord> Calls() const;
    // The names of the sounds played, in order (the music and the volumes left out).
    std::vector<std::string> SoundsPlayed() const;
    void Clear();

private:
    void Record(AudioCall call, std::string_view name, float volume, float pitch);

    World& world_;
    std::vector<AudioRecord> ring_;
    // where the next record goes once the ring is full
    std::size_t next_ = 0;
};

// The world's audio port, kept in per-world storage: Audio::Of(world).Device().
class Audio : public RecordingPort<AudioDevice, RecordingAudioDevice> {
public:
    explicit Audio(World& world) : RecordingPort(world) {}

    static Audio& Of(World& world);

    AudioDevice& Device() { return Port(); }
    // Replaces the device; null puts a fresh recorder back.
    void SetDevice(std::unique_ptr<AudioDevice> device) { Replace(std::move(device)); }
};

}  // namespace duorun
