// Sequence: tweens, intervals and callbacks laid out on one timeline, played as one tween.
//
//   Sequence flight = tweens.MakeSequence();
//   flight.Append(tweens.AnchorPos(rect, scatter, 0.5f))    // 0 .. 0.5
//       .Join(tweens.Scale(t, 1.2f, 0.25f))                 // 0 .. 0.25, with the move
//       .Append(tweens.AnchorPos(rect, {0, 0}, 1.0f))       // 0.5 .. 1.5
//       .AppendInterval(2.0f)                               // 1.5 .. 3.5
//       .AppendCallback([=] { world->Destroy(icon); });     // at 3.5
//
// A sequence is a tween: it is killed, completed, paused, sought, flipped, looped, bound to an
// object and time-scaled as one, and its ease (Linear unless set) bends time over the whole
// timeline. Its tweens are played by it, not by the runner: a tween reads its start value when
// the sequence first reaches it, runs its own callbacks, and dies with the sequence. A tween
// whose target is gone is skipped while the rest plays on; bind the sequence to an object to end
// it with that object.
//
// The timeline is built before the sequence first steps; items added later are refused. A tween
// can belong to one sequence, added while it is on its own (not in a sequence yet); it takes
// the place of its delay and all its loops. Callbacks at a point run each time play passes the
// point, forwards and, in yoyo loops or flipped, backwards; in a restart loop the items at 0 run
// again at the start of every loop. Where items overlap, the one added later writes last.
#pragma once

#include "host/tween/tween.h"

namespace duorun {

class Sequence : public Tween {
public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& Append(Tween tween);
    // At the start of the item added last (the start of the timeline when there is none).
    Sequence& Join(Tween tween);
    // At `seconds` from the start; the timeline grows to hold it.
    Sequence& Insert(float seconds, Tween tween);
    // At the start, everything else moving back by the tween's length.
    Sequence& Prepend(Tween tween);
    // Time with nothing new in it, at the end or at the start.
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    // A call at the end of the timeline, or at `seconds` from its start.
    Sequence& AppendCallback(TweenCallback<void()> callback);
    Sequence& InsertCallback(float seconds, TweenCallback<void()> callback);

private:
    friend class TweenRunner;
    explicit Sequence(Tween tween) : Tween(tween) {}
};

}  // namespace duorun
