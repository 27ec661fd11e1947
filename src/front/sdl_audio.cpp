/*
 * Feeds SDL's audio output from a SoundMixer. Loading fills the mixer with the folder's sounds
 * while no device is open, then Start opens the device and unpauses it, and from there SDL calls
 * back for samples on its own thread. The game's calls and that callback share the mixer, so the
 * public calls that reach it hold the device's lock, which keeps the callback out meanwhile.
 */
#include "front/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "front/sound_mixer.h"

namespace duorun::front {

struct SdlAudio::State {
    SoundMixer mixer;
    SDL_AudioDeviceID device = 0;
    bool audioStarted = false;

    // The device closes first: this ends the callback while the mixer it reads still exists, as
    // members are destroyed only after this body.
    ~State() {
        if (device) SDL_CloseAudioDevice(device);
        if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Locks the device for the life of the guard.
    struct Lock {
        // Before a successful Start the device is 0, which names no open device, so nothing is
        // locked; no callback runs then either.
        explicit Lock(const State& s) : device(s.device) { SDL_LockAudioDevice(device); }
        ~Lock() { SDL_UnlockAudioDevice(device); }
        SDL_AudioDeviceID device;
    };
};

namespace {

void Callback(void* data, Uint8* stream, int bytes) {
    auto* mixer = static_cast<SoundMixer*>(data);
    // SDL counts bytes, the mixer 16-bit samples: a buffer of 1024 bytes asks for 512.
    mixer->Mix(reinterpret_cast<std::int16_t*>(stream),
               bytes / static_cast<int>(sizeof(std::int16_t)));
}

// Whether an audio output may be in reach: a driver named, a sound server's socket, or a sound
// card. Without any, SDL's probing of the sound libraries only prints their complaints.
bool EnvironmentOffersAudio() {
    for (const char* variable : {"SDL_AUDIODRIVER", "PULSE_SERVER", "AUDIODEV"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset.
        if (value && *value) return true;
    }
    // With an error code, exists answers false for a path it cannot examine instead of throwing.
    std::error_code error;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", error) ||
            std::filesystem::exists(dir / "pipewire-0", error))
            return true;
    }
    return std::filesystem::exists("/dev/snd", error);
}

}  // namespace

SdlAudio::SdlAudio() : state_(std::make_unique<State>()) {}

// Defaulted here because unique_ptr needs the complete State to delete it.
SdlAudio::~SdlAudio() = default;

std::unique_ptr<SdlAudio> SdlAudio::Load(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A folder that cannot be opened gives an empty range, so the mixer is left without sounds.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".wav")
            files.push_back(entry.path());
    // Directory order is unspecified; sorting adds the sounds in the same order each time.
    std::sort(files.begin(), files.end());
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    for (const auto& file : files) audio->state_->mixer.AddSound(ReadWavFile(file));
    return audio;
}

std::unique_ptr<SdlAudio> SdlAudio::Open(const std::filesystem::path& folder, std::string& why) {
    std::unique_ptr<SdlAudio> audio = Load(folder);
    if (!audio->Start(why)) return nullptr;
    return audio;
}

bool SdlAudio::Start(std::string& why) {
    if (state_->device) return true;
    if (!EnvironmentOffersAudio()) {
        why = "no sound server or sound card in reach";
        return false;
    }
    // Remembered apart from the device, so a retry after a failed open does not start the
    // subsystem twice and the destructor's one quit matches.
    if (!state_->audioStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = std::string("no audio driver: ") + SDL_GetError();
            return false;
        }
        state_->audioStarted = true;
    }
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = Callback;
    // The mixer lives inside the heap-allocated State, so this address holds until the device is
    // closed.
    want.userdata = &state_->mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to the device's own.
    state_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!state_->device) {
        why = std::string("no audio output: ") + SDL_GetError();
        return false;
    }
    // SDL opens devices paused; the callback starts only now.
    SDL_PauseAudioDevice(state_->device, 0);
    return true;
}

void SdlAudio::PlaySound(std::string_view name, float volume, float pitch) {
    State::Lock lock(*state_);
    state_->mixer.PlaySound(name, volume, pitch);
}

void SdlAudio::StartMusic(std::string_view name, float volume) {
    State::Lock lock(*state_);
    state_->mixer.StartMusic(name, volume);
}

void SdlAudio::StopMusic() {
    State::Lock lock(*state_);
    state_->mixer.StopMusic();
}

void SdlAudio::SetMasterVolumes(float sound, float music) {
    State::Lock lock(*state_);
    state_->mixer.SetMasterVolumes(sound, music);
}

std::string SdlAudio::DriverName() const {
    // Null while no audio driver is initialised, which becomes an empty name.
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

int SdlAudio::ActiveVoices() const {
    State::Lock lock(*state_);
    return state_->mixer.ActiveVoices();
}

bool SdlAudio::MusicPlaying() const {
    State::Lock lock(*state_);
    return state_->mixer.MusicPlaying();
}

long long SdlAudio::FramesMixed() const {
    State::Lock lock(*state_);
    return state_->mixer.FramesMixed();
}

}  // namespace duorun::front
