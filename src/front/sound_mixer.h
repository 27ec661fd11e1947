// SoundMixer: the desktop's own small mixer: the game's sounds held as 16-bit mono samples at
// one rate, up to kVoices of them sounding at once, each at its own volume and pitch, and one
// music loop beneath them. Mix() writes the next stretch of output; it allocates nothing and
// touches no device, so the SDL audio callback (sdl_audio.h) calls it and tests call it alike.
// It is not thread-safe: the caller holds the device's lock around every call.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace duorun::front {

// The one format the sounds come in (what scripts/make_sounds.py writes).
inline constexpr int kSoundRate = 22050;

struct SoundSamples {
    std::string name;
    std::vector<std::int16_t> samples;
};

// Reads a RIFF WAVE file of 16-bit mono PCM at kSoundRate. Throws FrontError naming the file
// and what is wrong with it (unreadable, not a WAVE file, another format).
SoundSamples ReadWavFile(const std::filesystem::path& path);

class SoundMixer {
public:
    static constexpr int kVoices = 16;

    // Takes the sounds; PlaySound and StartMusic name them.
    void AddSound(SoundSamples sound);
    bool HasSound(std::string_view name) const { return Find(name) != nullptr; }

    // Starts the sound on a free voice, or on the one that has played longest when all are
    // busy. False when no sound has that name (nothing plays).
    bool PlaySound(std::string_view name, float volume, float pitch);
    // Loops the sound under the others from its start / false: no such sound (the music
    // stops).
    bool StartMusic(std::string_view name, float volume);
    void StopMusic() { music_.sound = nullptr; }
    void SetMasterVolumes(float sound, float music);

    // Writes the next `frames` samples of output.
    void Mix(std::int16_t* out, int frames);

    // How many voices sound now (the music not counted).
    int ActiveVoices() const;
    bool MusicPlaying() const { return music_.sound != nullptr; }
    // Samples written by Mix since the start.
    std::int64_t FramesMixed() const { return framesMixed_; }

private:
    struct Voice {
        // the sound playing / null: the voice is free
        const SoundSamples* sound = nullptr;
        // the place in the sound, in its samples (fractional when the pitch is not 1)
        double position = 0.0;
        // samples advanced per output sample: the pitch
        double step = 1.0;
        float volume = 1.0f;
    };

    const SoundSamples* Find(std::string_view name) const;
    // The voice's next output sample, before volumes; advances it, and frees it at its end
    // (loops it, with `loop`).
    static float Next(Voice& voice, bool loop);

    std::vector<SoundSamples> sounds_;
    std::array<Voice, kVoices> voices_{};
    Voice music_;
    float soundMaster_ = 1.0f;
    float musicMaster_ = 1.0f;
    std::int64_t framesMixed_ = 0;
};

}  // namespace duorun::front
