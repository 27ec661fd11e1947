// The desktop's sound: the mixer's arithmetic, the sound files it reads and refuses, and the game
// playing through SDL's audio output with SDL's dummy driver (no sound card needed).
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "front/front_error.h"
#include "front/sdl_audio.h"
#include "front/sound_mixer.h"
#include "game/game_session.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "host/ports/audio.h"
#include "level_flow/level_manager.h"

namespace duorun::front {
namespace {

namespace fs = std::filesystem;

// Checks the desktop's sound from the inside outwards. Flat tones made in memory go through a
// mixer by hand, one buffer at a time, so levels and lengths can be worked out exactly. The file
// reader is then given the shipped sounds and small files written with one wrong header field
// each. Last, a bot plays the real game into an SDL device, whose own thread pulls the samples, so
// that test waits on a clock instead of mixing by itself.
const fs::path kSounds = fs::path(DUORUN_SOURCE_DIR) / "data" / "sounds";

// With every sample equal, the mixed level depends on the volumes and the number of voices but not
// on the position read, so the expected values hold at any pitch.
SoundSamples Constant(const char* name, int length, std::int16_t value) {
    return {name, std::vector<std::int16_t>(static_cast<std::size_t>(length), value)};
}

// Frames mixed until no voice sounds, at most `limit`.
int FramesUntilQuiet(SoundMixer& mixer, int limit = 100000) {
    // One frame is one sample, as the sound is mono. Mixing singly gives the exact frame at which
    // the last voice ends; a voice that never ended would return `limit` and fail the comparison
    // instead of hanging.
    std::int16_t out[1];
    int frames = 0;
    while (mixer.ActiveVoices() > 0 && frames < limit) {
        mixer.Mix(out, 1);
        ++frames;
    }
    return frames;
}

TEST(SoundMixer, PitchSetsHowLongASoundPlaysAndVolumesScaleIt) {
    struct Case {
        float pitch, volume, master;
        int frames;
        std::int16_t first;
    };
    // Length is 1000 samples divided by pitch, and level is 10000 times both volumes: pitch 2 at
    // volume 0.5 lasts 500 frames at 5000, pitch 0.5 under a master of 0.25 lasts 2000 at 2500.
    for (const Case& c :
         {Case{1.0f, 1.0f, 1.0f, 1000, 10000}, Case{2.0f, 0.5f, 1.0f, 500, 5000},
          Case{0.5f, 1.0f, 0.25f, 2000, 2500},
          // a pitch of 0 or below is no pitch given: the sound's own
          Case{0.0f, 1.0f, 1.0f, 1000, 10000}, Case{-2.0f, 1.0f, 1.0f, 1000, 10000}}) {
        SoundMixer mixer;
        mixer.AddSound(Constant("tone", 1000, 10000));
        mixer.SetMasterVolumes(c.master, 1.0f);
        ASSERT_TRUE(mixer.PlaySound("tone", c.volume, c.pitch));
        std::int16_t first = 0;
        mixer.Mix(&first, 1);
        EXPECT_EQ(first, c.first) << "pitch " << c.pitch;
        // The 1 is the frame already mixed to read the first sample.
        EXPECT_EQ(1 + FramesUntilQuiet(mixer), c.frames) << "pitch " << c.pitch;
    }
}

TEST(SoundMixer, VoicesAddUpAndClipAndTheMusicLoopsBeneath) {
    SoundMixer mixer;
    mixer.AddSound(Constant("loud", 100, 20000));
    mixer.AddSound(Constant("loop", 3, 1000));
    EXPECT_FALSE(mixer.PlaySound("missing", 1.0f, 1.0f));
    ASSERT_TRUE(mixer.PlaySound("loud", 1.0f, 1.0f));
    ASSERT_TRUE(mixer.PlaySound("loud", 1.0f, 1.0f));
    ASSERT_TRUE(mixer.StartMusic("loop", 0.5f));
    std::vector<std::int16_t> out(200);
    mixer.Mix(out.data(), 200);
    // 20000 + 20000 + 1000 * 0.5 is 40500, beyond what 16 bits hold; without clipping it would
    // wrap to a negative sample.
    EXPECT_EQ(out[0], 32767) << "two voices of 20000 and the music clip";
    // Frame 150 is past the 100 samples of "loud", and the three-sample loop has by then started
    // over many times.
    EXPECT_EQ(out[150], 500) << "the voices ended; the music plays on at half volume";
    EXPECT_TRUE(mixer.MusicPlaying());
    mixer.StopMusic();
    mixer.Mix(out.data(), 1);
    EXPECT_EQ(out[0], 0);
    // 200 + 1: the silent frame after the music stopped counts too.
    EXPECT_EQ(mixer.FramesMixed(), 201);
}

TEST(SoundMixer, AFullMixerGivesTheLongestPlayingVoiceToTheNewSound) {
    SoundMixer mixer;
    mixer.AddSound(Constant("long", 100000, 1));
    for (int i = 0; i < SoundMixer::kVoices; ++i) {
        ASSERT_TRUE(mixer.PlaySound("long", 1.0f, 1.0f));
        std::int16_t out[10];
        // Ten frames between starts give each voice a different age, so one of them is the longest
        // playing.
        mixer.Mix(out, 10);
    }
    EXPECT_EQ(mixer.ActiveVoices(), SoundMixer::kVoices);
    ASSERT_TRUE(mixer.PlaySound("long", 1.0f, 1.0f));
    // The new sound was accepted and the count did not grow, so an older voice gave way.
    EXPECT_EQ(mixer.ActiveVoices(), SoundMixer::kVoices);
}

// A WAVE file with the given format and `samples` zero samples.
void WriteWav(const fs::path& path, int channels, int rate, int bits, int encoding = 1) {
    std::ofstream out(path, std::ios::binary);
    // Integers go out in the host's byte order, which is the little-endian order of WAVE on a
    // little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t data = 8;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the data.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(static_cast<std::uint16_t>(encoding));
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(static_cast<std::uint16_t>(bits));
    out.write("data", 4);
    u32(data);
    for (std::uint32_t i = 0; i < data; ++i) out.put(0);
}

TEST(SoundFiles, TheShippedSoundsReadAndOtherFormatsAreRefusedNamingTheFile) {
    for (const char* name :
         {"pickup", "shatter", "break", "jump", "block", "win", "lose", "button", "music"}) {
        const SoundSamples sound = ReadWavFile(kSounds / (std::string(name) + ".wav"));
        EXPECT_EQ(sound.name, name);
        EXPECT_GT(sound.samples.size(), 500u) << name;
    }
    // The process id keeps test runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("duorun_wav_" + std::to_string(getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* file;
        int channels, rate, bits, encoding;
        const char* says;
    };
    // Each case departs from mono, 22050 Hz, 16-bit PCM in one field, so the message must name
    // that field.
    for (const Case& c : {Case{"stereo.wav", 2, 22050, 16, 1, "2 channel(s)"},
                          Case{"fast.wav", 1, 44100, 16, 1, "44100 Hz"},
                          Case{"narrow.wav", 1, 22050, 8, 1, "8-bit"},
                          Case{"float.wav", 1, 22050, 16, 3, "not PCM"}}) {
        WriteWav(dir / c.file, c.channels, c.rate, c.bits, c.encoding);
        try {
            ReadWavFile(dir / c.file);
            ADD_FAILURE() << c.file << " was read";
        } catch (const FrontError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.file), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(dir / "text.wav") << "not a sound";
    EXPECT_THROW(ReadWavFile(dir / "text.wav"), FrontError);
    EXPECT_THROW(ReadWavFile(dir / "missing.wav"), FrontError);
    fs::remove_all(dir);
}

TEST(SdlAudio, TheGamePlaysThroughTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    std::unique_ptr<SdlAudio> audio = SdlAudio::Open(kSounds, why);
    ASSERT_TRUE(audio) << why;
    EXPECT_EQ(audio->DriverName(), "dummy");
    // Ownership moves to the world's audio below; this plain pointer is good only while the device
    // lives there.
    SdlAudio* device = audio.get();

    World world;
    world.GetLog().SetSink(std::make_shared<CapturingLogSink>());
    Audio::Of(world).SetDevice(std::move(audio));
    GameSession session(world, GameSession::Options{});
    RunnerBot bot(world, RunnerBot::Options::For(RunnerBot::Skill::Good));
    // Four seconds of play: the first pick-ups sound over the music.
    for (int i = 0; i < 240; ++i) {
        bot.BeforeStep();
        world.Step(1.0f / 60.0f);
    }
    ASSERT_EQ(session.Levels().LevelState(), LevelManager::LevelStateType::Playing);
    EXPECT_TRUE(device->MusicPlaying());
    // The dummy driver asks for samples in real time on its own thread.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The 240 steps do not wait for real time, so little may have been mixed yet. A quarter second
    // of sound is enough, and the deadline ends the wait if the driver never asks.
    while (device->FramesMixed() < kSoundRate / 4 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(device->FramesMixed(), kSoundRate / 4);
    device->PlaySound("button", 1.0f, 1.0f);
    world.Quit();
}

}  // namespace
}  // namespace duorun::front
