/*
 * Loads PCM sounds into memory and mixes them, one output sample at a time. Starting a sound
 * points a voice at its stored samples; Mix then asks Next for a sample from each busy voice and
 * from the music, scales them and adds them up. A voice with a null sound is free, and Next frees
 * a voice itself when its sound runs out. Because voices hold plain pointers into the sound list,
 * every AddSound has to come before the first PlaySound or StartMusic.
 */
#include "front/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "front/front_error.h"

namespace duorun::front {
namespace {

// Builds the number from little-endian bytes, whatever the machine's own order or alignment: 22 56
// 00 00 in hex is 0x5622, or 22050. The top byte is widened first because shifting a value of 128
// or more by 24 does not fit an int.
std::uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// std::clamp would let a NaN through. Anything not finite becomes 0, so even plus infinity is
// silence and not full volume.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

SoundSamples ReadWavFile(const std::filesystem::path& path) {
    auto fail = [&](const std::string& what) { return FrontError(path.string() + ": " + what); };
    std::ifstream in(path, std::ios::binary);
    if (!in) throw fail("cannot read the sound file");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // The length test comes first so that both comparisons stay inside the bytes. The size written
    // in the RIFF header is not used; the walk below is bounded by the bytes really read.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw fail("not a WAVE sound file");
    bool formatSeen = false;
    SoundSamples sound;
    sound.name = path.stem().string();
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t size = U32(chunk + 4);
        // Written as a subtraction so that a huge size cannot overflow a sum; the loop condition
        // guarantees at + 8 is within the file, so the right side does not wrap.
        if (size > bytes.size() - at - 8) throw fail("a chunk runs past the end of the file");
        const unsigned char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) throw fail("its format chunk is too short");
            const std::uint16_t encoding = U16(body), channels = U16(body + 2);
            const std::uint32_t rate = U32(body + 4);
            const std::uint16_t bits = U16(body + 14);
            if (encoding != 1 || channels != 1 || rate != kSoundRate || bits != 16)
                throw fail("the game plays 16-bit mono PCM at " + std::to_string(kSoundRate) +
                           " Hz; this is " + std::to_string(bits) + "-bit, " +
                           std::to_string(channels) + " channel(s), " + std::to_string(rate) +
                           " Hz" + (encoding == 1 ? "" : ", not PCM"));
            formatSeen = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!formatSeen) throw fail("its samples come before their format");
            // An odd last byte is dropped: 5 bytes give 2 samples.
            sound.samples.resize(size / 2);
            for (std::size_t i = 0; i < sound.samples.size(); ++i)
                sound.samples[i] = static_cast<std::int16_t>(U16(body + 2 * i));
            return sound;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: a 5-byte chunk
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1u);
    }
    throw fail("it holds no samples");
}

void SoundMixer::AddSound(SoundSamples sound) {
    // Voices point into the list: it only grows before play.
    sounds_.push_back(std::move(sound));
}

// Skips sounds without samples, because Next reads a sample before it checks for the end. Of
// several sounds with one name, the first that has samples is found.
const SoundSamples* SoundMixer::Find(std::string_view name) const {
    for (const SoundSamples& s : sounds_)
        if (s.name == name && !s.samples.empty()) return &s;
    return nullptr;
}

bool SoundMixer::PlaySound(std::string_view name, float volume, float pitch) {
    const SoundSamples* sound = Find(name);
    if (!sound) return false;
    Voice* chosen = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.sound) {
            chosen = &v;
            break;
        }
        // Position counts the sound's own samples, not time: a voice at pitch 2 after 1000 output
        // samples stands at 2000 and is replaced before one at pitch 1 that stands at 1500.
        if (v.position > chosen->position) chosen = &v;
    }
    // A pitch that is zero, negative or not finite plays at normal speed; others are held within
    // three octaves either way.
    const double step = std::isfinite(pitch) && pitch > 0.0f ? pitch : 1.0;
    *chosen = Voice{sound, 0.0, std::clamp(step, 0.125, 8.0), Clamp01(volume)};
    return true;
}

bool SoundMixer::StartMusic(std::string_view name, float volume) {
    const SoundSamples* sound = Find(name);
    // An unknown name stores a null sound, which is what stops the old music. Naming the music
    // already playing starts it over.
    music_ = Voice{sound, 0.0, 1.0, Clamp01(volume)};
    return sound != nullptr;
}

void SoundMixer::SetMasterVolumes(float sound, float music) {
    soundMaster_ = Clamp01(sound);
    musicMaster_ = Clamp01(music);
}

int SoundMixer::ActiveVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sound; }));
}

// Interpolates linearly between two neighbouring samples: at position 2.25, with 100 at index 2
// and 200 at index 3, it returns 125. The voice must have a sound, and its position must lie below
// the sound's length.
float SoundMixer::Next(Voice& voice, bool loop) {
    const std::vector<std::int16_t>& s = voice.sound->samples;
    const std::size_t size = s.size();
    const auto i = static_cast<std::size_t>(voice.position);
    const float frac = static_cast<float>(voice.position - static_cast<double>(i));
    const float a = s[i];
    // After the last sample a loop blends into its first one, and a single play fades to zero.
    const float b = i + 1 < size ? s[i + 1] : (loop ? s[0] : 0.0f);
    voice.position += voice.step;
    // Subtracting the length, and not resetting to 0, keeps the fraction across the seam. Once is
    // enough because music steps by 1 and a sound has at least one sample.
    if (voice.position >= static_cast<double>(size)) {
        if (loop)
            voice.position -= static_cast<double>(size);
        else
            voice.sound = nullptr;
    }
    return a + (b - a) * frac;
}

void SoundMixer::Mix(std::int16_t* out, int frames) {
    for (int f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (Voice& v : voices_)
            if (v.sound) sum += Next(v, false) * v.volume * soundMaster_;
        if (music_.sound) sum += Next(music_, true) * music_.volume * musicMaster_;
        // The sum is kept in float and may pass the 16-bit range: two voices at 30000 add up to
        // 60000, which is held to 32767. The clamp must come before the cast, which is undefined
        // for values out of range.
        out[f] = static_cast<std::int16_t>(std::clamp(sum, -32768.0f, 32767.0f));
    }
    framesMixed_ += frames;
}

}  // namespace duorun::front
