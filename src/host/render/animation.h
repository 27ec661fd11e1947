// Animation: plays named clips on its object. It keeps what a renderer needs to pose the
// object (the clip and the time into it); the time runs on scaled game time, once per frame.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/recycled_memory.h"
#include "host/core/reflect.h"

namespace duorun {

enum class AnimationWrap : std::uint8_t {
    // plays to the end and stops there, holding the last pose
    Once,
    // starts over at the end, forever
    Loop,
};

constexpr auto EnumNames(AnimationWrap) {
    return std::to_array<EnumEntry<AnimationWrap>>(
        {{"Once", AnimationWrap::Once}, {"Loop", AnimationWrap::Loop}});
}

struct AnimationClip {
    std::string name;
    // seconds; a clip of length 0 played once ends at the first frame, and so does one of
    // a negative length (which code may set; content refuses it)
    float length = 1.0f;
    AnimationWrap wrap = AnimationWrap::Once;

    void Reflect(Fields& f) {
        f("name", name);
        f("length", length);
        f("wrap", wrap);
    }
};

class Animation final : public Behaviour {
public:
    Animation() = default;

    // Adds a clip, or replaces the one of the same name.
    void AddClip(AnimationClip clip);
    // The clip of that name / null.
    const AnimationClip* FindClip(std::string_view name) const;
    // in recycled memory: a level's copies take the room the last level's gave back
    using ClipList = std::vector<AnimationClip, recycled_memory::Allocator<AnimationClip>>;
    const ClipList& Clips() const { return clips_; }

    // The default clip: the one Play() plays / empty for none.
    const std::string& Clip() const { return clip_; }
    void SetClip(std::string name) { clip_ = std::move(name); }
    // Play the default clip as soon as the component is enabled (off by default).
    bool PlayAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool play) { playAutomatically_ = play; }

    // Starts the default clip from its beginning; false (and nothing changes) when there is
    // no default clip or no clip of its name.
    bool Play();
    // Starts the named clip from its beginning; false when there is no such clip.
    bool Play(std::string_view name);
    // Stops playing; the pose stays where it was.
    void Stop() { playing_ = false; }

    bool IsPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const { return playing_ && current_ == name; }
    // The clip played last / empty before the first Play.
    const std::string& CurrentClip() const { return current_; }
    // Seconds into the current clip.
    float Time() const { return time_; }
    // Time() as a fraction of the current clip's length (1 at the end of a finished clip).
    float NormalizedTime() const;

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    ClipList clips_;
    std::string clip_;
    bool playAutomatically_ = false;

    std::string current_;
    float currentLength_ = 0.0f;
    AnimationWrap currentWrap_ = AnimationWrap::Once;
    float time_ = 0.0f;
    bool playing_ = false;
};

}  // namespace duorun
