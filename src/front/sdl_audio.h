// SdlAudio: the desktop's audio device: SDL2's audio output fed by our own mixer
// (sound_mixer.h) from SDL's audio callback. It is the world's AudioDevice in the window; the
// game's calls take the device's lock only for as long as a voice is set up.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/ports/audio.h"

namespace duorun::front {

class SoundMixer;

class SdlAudio final : public AudioDevice {
public:
    // Reads every .wav of `folder`; throws FrontError naming a file that cannot be played.
    static std::unique_ptr<SdlAudio> Load(const std::filesystem::path& folder);
    // Opens SDL's default audio output and starts playing. False, with `why` saying what was
    // missing, when there is no audio output to open (no driver, no device, no sound server or
    // sound card in reach): the game then plays on silent.
    bool Start(std::string& why);
    // Load, then Start / null when it could not start.
    static std::unique_ptr<SdlAudio> Open(const std::filesystem::path& folder, std::string& why);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlaySound(std::string_view name, float volume, float pitch) override;
    void StartMusic(std::string_view name, float volume) override;
    void StopMusic() override;
    void SetMasterVolumes(float sound, float music) override;

    // The name of SDL's audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    std::string DriverName() const;
    // Under the device's lock, for tests: voices sounding and samples written so far.
    int ActiveVoices() const;
    bool MusicPlaying() const;
    long long FramesMixed() const;

private:
    SdlAudio();

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace duorun::front
