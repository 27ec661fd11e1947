/*
 * Runs the clock of one clip at a time. Play() takes over the clip's name, length and wrap mode
 * and rewinds; OnUpdate() then adds the frame's delta time until the length is reached, where the
 * clip wraps or stops.
 */
#include "host/render/animation.h"

#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/world.h"

namespace duorun {

void Animation::AddClip(AnimationClip clip) {
    // The negated test catches NaN as well as negative lengths.
    if (!(clip.length >= 0.0f)) clip.length = 0.0f;
    for (AnimationClip& existing : clips_) {
        if (existing.name == clip.name) {
            existing = std::move(clip);
            return;
        }
    }
    // May reallocate, so a pointer from FindClip() must not be kept across this call.
    clips_.push_back(std::move(clip));
}

const AnimationClip* Animation::FindClip(std::string_view name) const {
    for (const AnimationClip& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::Play() {
    return !clip_.empty() && Play(clip_);
}

bool Animation::Play(std::string_view name) {
    const AnimationClip* clip = FindClip(name);
    if (!clip) return false;
    // Copies rather than a pointer: replacing the clip through AddClip() leaves the playback under
    // way with its old length and wrap.
    current_ = clip->name;
    currentLength_ = clip->length >= 0.0f ? clip->length : 0.0f;
    currentWrap_ = clip->wrap;
    time_ = 0.0f;
    playing_ = true;
    return true;
}

float Animation::NormalizedTime() const {
    // Avoids dividing by zero: length 0 reads as 0 while playing or before any Play, and 1 once
    // ended.
    if (currentLength_ <= 0.0f) return current_.empty() || playing_ ? 0.0f : 1.0f;
    return time_ / currentLength_;
}

void Animation::OnEnable() {
    if (playAutomatically_) Play();
}

void Animation::OnUpdate() {
    if (!playing_) return;
    time_ += GetWorld().GetTime().DeltaTime();
    if (time_ < currentLength_) return;
    if (currentWrap_ == AnimationWrap::Loop) {
        // Keeps the overshoot: with length 2, a time of 2.2 becomes 0.2, and a frame spanning
        // several laps still lands inside the clip.
        time_ = currentLength_ > 0.0f ? std::fmod(time_, currentLength_) : 0.0f;
    } else {
        time_ = currentLength_;
        playing_ = false;
    }
}

void Animation::Reflect(Fields& f) {
    f("clips", clips_);
    f("clip", clip_);
    f("playAutomatically", playAutomatically_);
}

DUORUN_REGISTER_COMPONENT(Animation, .Check([](const Animation& a) {
                                         for (std::size_t i = 0; i < a.Clips().size(); ++i)
                                             if (!(a.Clips()[i].length >= 0))
                                                 return FieldFault{
                                                     "clips[" + std::to_string(i) + "].length",
                                                     "a clip cannot have a negative length"};
                                         return FieldFault{};
                                     }))

}  // namespace duorun
