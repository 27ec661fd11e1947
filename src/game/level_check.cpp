/*
 * Checks levels in two ways: by measuring the template's geometry against the runner's path, and
 * by letting bots play it in a simulated world. The constructor loads the game once and copies
 * what it measures into arrays that share one index per template, so no pointer into that world is
 * kept. CheckTemplate joins these findings with plays by Play, each in a fresh world, while
 * CheckServedRun plays the level numbers in sequence in a single world. Run collects both into
 * reports, and SummaryRow and FailureLine turn a report into text.
 */
#include "game/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "game/game_session.h"
#include "game/play_narrator.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "host/physics/collider.h"
#include "host/physics/spline.h"
#include "host/tween/ease.h"
#include "level_content/level_generation_manager.h"
#include "level_flow/game_settings.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/level_manager.h"
#include "level_flow/level_tracker.h"
#include "level_flow/score_manager.h"
#include "runner/finish_multiplier_component.h"
#include "runner/obstacle_behaviour.h"
#include "runner/obstacle_move_behaviour.h"

namespace duorun {

namespace level_geometry {

// Walks depth first, the object itself before its children, and appends to `out` without clearing
// it.
void Collect(GameObject& o, const std::string& tag, std::vector<GameObject*>& out) {
    if (o.CompareTag(tag)) out.push_back(&o);
    for (const auto& child : o.Children()) Collect(*child, tag, out);
}

float Surface(const std::vector<GameObject*>& ground, Vector3 p) {
    float top = 0.0f;
    for (GameObject* g : ground) {
        const BoxCollider* box = g->GetComponent<BoxCollider>();
        if (!box || box->Center().y < 0.0f) continue;  // the track's own ground pieces
        const Vector3 local = g->GetTransform().InverseTransformPoint(p);
        const Vector3 half = box->Size() * 0.5f;
        if (std::abs(local.x - box->Center().x) <= half.x &&
            std::abs(local.z - box->Center().z) <= half.z)
            top = std::max(top, g->GetTransform().Position().y + box->Center().y + half.y);
    }
    return top;
}

}  // namespace level_geometry

namespace {

using level_geometry::Collect;
using level_geometry::Surface;

using State = LevelManager::LevelStateType;

// The runner as the shipped level objects build it.
constexpr float kHalfOffset = 0.5f;  // a half's distance from the body's centre
constexpr float kHalfRadius = 0.35f;
constexpr float kBodyHeight = 0.25f;  // the halves' centre above the surface
// Steps along the track at which the body's path is sampled.
constexpr float kStep = 0.05f;
// An obstacle farther than this from the track's centre line is not on the track (the walls of
// the finish stage).
constexpr float kOffTrack = 2.5f;
// The level numbers searched for the first that serves a template.
constexpr int kSearchLevels = 1000;

// Swallows the log of the simulated worlds, so that many plays do not flood the check's own
// output.
class NullSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

// `format` must hold exactly one conversion for a double; the result is cut at 63 characters.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The level's track: its centre line in world space, sampled every kStep.
struct TrackLine {
    std::vector<Vector3> points;
    float length = 0.0f;

    Vector3 At(float distance) const {
        // Rounds down to a sample and clamps at both ends: 1.02 / 0.05 gives 20.4, so sample 20 at
        // distance 1.00 is returned. The points must not be empty, which ReadTrack ensures when it
        // succeeds.
        const std::size_t i =
            std::min(points.size() - 1, static_cast<std::size_t>(std::max(distance, 0.0f) / kStep));
        return points[i];
    }
    // The distance along the track nearest `p`, and how far `p` lies from the track there.
    std::pair<float, float> Nearest(const Vector3& p) const {
        // Measured on the ground plan only, so an object hanging above the track counts as on it.
        // On a tie the earlier sample wins.
        float best = 0.0f, gap = 1e30f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float g = std::hypot(points[i].x - p.x, points[i].z - p.z);
            if (g < gap) gap = g, best = static_cast<float>(i) * kStep;
        }
        return {best, gap};
    }
};

bool ReadTrack(GameObject& level, TrackLine& line) {
    Transform* track = level.GetTransform().Find("Track");
    const Spline* spline = track ? track->GetGameObject().GetComponent<Spline>() : nullptr;
    // The negated comparison turns away a NaN length too, which would otherwise leave the sampling
    // loop without a point.
    if (!spline || !(spline->Length() > 0.0f)) return false;
    line.length = spline->Length();
    // Distance 0 is sampled whatever the length, so there is at least one point. The last one may
    // lie up to a step short of the track's end.
    for (float d = 0.0f; d <= line.length; d += kStep)
        line.points.push_back(track->TransformPoint(spline->SampleAtDistance(d).location));
    return true;
}

// Seconds from the level's start until the body has come `distance` along the track: the speed
// ramps up over its first half second on the default ease, which costs a sixth of a second.
double SecondsTo(float distance, const GameSettings& settings) {
    // A missing speed falls back to 8, which avoids dividing by zero. At that speed a distance of
    // 80 comes out as 10 + 0.17 seconds.
    const float speed = settings.SplineSpeed > 0.0f ? settings.SplineSpeed : 8.0f;
    return distance / speed + 0.5 / 3.0;
}

// Gathers every place the body's centre passes, in flight and on the ground, and then takes for
// each pick-up the smallest distance a half keeps from it. Nothing is simulated, so obstacles play
// no part here.
void PickUpFailures(GameObject& level, const GameSettings& settings, const TrackLine& track,
                    std::vector<LevelFailure>& out) {
    std::vector<GameObject*> pickUps, trampolines, ground;
    Collect(level, settings.PickUpTag, pickUps);
    Collect(level, settings.TrampolineTag, trampolines);
    Collect(level, settings.TrampolineBaseTag, ground);

    // The body's path: on the ground, and in the jump the engine flies over each trampoline
    // (take-off when a half first touches the trigger, the hop on the tween's eased progress).
    std::vector<std::pair<float, float>> flights;
    std::vector<Vector3> path;
    for (GameObject* t : trampolines) {
        const float at = track.Nearest(t->GetTransform().Position()).first;
        const BoxCollider* trigger = t->GetComponent<BoxCollider>();
        const float depth = trigger ? trigger->Size().z : 1.0f;
        // The flight starts when the front of a half meets the near face of the trigger. For a
        // trampoline at 40 with a depth of 1 that is 40 - 0.5 - 0.35 = 39.15.
        const float takeOff = at - depth * 0.5f - kHalfRadius;
        const float surface = Surface(ground, track.At(takeOff));
        for (float s = 0.0f; s <= settings.JumpDuration; s += 0.005f) {
            const float e = EaseValue(kDefaultEase, s / settings.JumpDuration);
            Vector3 c = track.At(takeOff + settings.SplineSpeed * s);
            // 4e(1 - e) is 0 at both ends and 1 at e = 0.5, so the hop peaks at JumpPower above
            // the take-off height. Only the height is eased; the way along the track grows evenly
            // with time.
            c.y = surface + kBodyHeight + settings.JumpPower * 4.0f * e * (1.0f - e);
            path.push_back(c);
        }
        flights.push_back({takeOff, takeOff + settings.SplineSpeed * settings.JumpDuration});
    }
    for (std::size_t i = 0; i < track.points.size(); ++i) {
        const float d = static_cast<float>(i) * kStep;
        bool flying = false;
        // Ground samples under a flight are left out. The body is in the air there, and keeping
        // them would pass a low pick-up that the jump carries the runner over.
        for (auto [from, to] : flights) flying = flying || (d > from && d < to);
        if (flying) continue;
        Vector3 c = track.points[i];
        c.y = Surface(ground, c) + kBodyHeight;
        path.push_back(c);
    }

    for (GameObject* pickUp : pickUps) {
        const Vector3 p = pickUp->GetTransform().Position();
        const SphereCollider* sphere = pickUp->GetComponent<SphereCollider>();
        // Two spheres touch when their centres are closer than the sum of their radii; a pick-up
        // without a sphere counts as a point.
        const float reach = kHalfRadius + (sphere ? sphere->Radius() : 0.0f);
        float gap = 1e30f;
        for (const Vector3& q : path) {
            // A cheap skip of far samples. One dropped here is over 2.8 away on the plan, so over
            // 2.3 from a half; a reach larger than that would need a wider limit.
            if (std::abs(p.z - q.z) > 2.0f && std::abs(p.x - q.x) > 2.0f) continue;
            const float sideways = std::hypot(p.x - q.x, p.z - q.z);
            // A half can be anywhere up to 0.5 beside the centre, so that much sideways distance
            // is free. A pick-up 0.8 aside and 0.1 higher has a gap of hypot(0.3, 0.1) = 0.32,
            // within the 0.35 of a half alone.
            gap = std::min(gap, std::hypot(std::max(0.0f, sideways - kHalfOffset), p.y - q.y));
        }
        if (gap >= reach) {
            const float at = track.Nearest(p).first;
            out.push_back({"the pick-up " + pickUp->Name() + " is out of reach (" +
                               Format("%.2f", gap) + " from where a half passes, reach " +
                               Format("%.2f", reach) + ")",
                           SecondsTo(at, settings)});
        }
    }
}

// Places the obstacles by their distance along the track and applies two rules: neighbours need
// room for a turn, and a moving obstacle needs clearance on both sides.
void SpacingFailures(GameObject& level, const GameSettings& settings, const TrackLine& track,
                     std::vector<LevelFailure>& out) {
    struct Placed {
        float at;
        bool moving;
        std::string name;
    };
    std::vector<Placed> placed;
    for (ObstacleBehaviour* o : level.GetComponentsInChildren<ObstacleBehaviour>(true)) {
        // Obstacles that carry a finish multiplier are exempt from both spacing rules.
        if (o->GetGameObject().GetComponent<FinishMultiplierComponent>()) continue;
        const auto [at, gap] = track.Nearest(o->GetTransform().Position());
        if (gap > kOffTrack) continue;
        // The movement may sit on a parent object, which then carries this obstacle with it.
        const auto* mover = o->GetGameObject().GetComponentInParent<ObstacleMoveBehaviour>();
        placed.push_back({at, mover && mover->IsMove(), o->GetGameObject().Name()});
    }
    // The neighbour test below looks only at adjacent entries, so it depends on this order.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.at < b.at; });
    // Written as i + 1 < size because size - 1 would wrap round on an empty list.
    for (std::size_t i = 0; i + 1 < placed.size(); ++i) {
        const Placed& a = placed[i];
        const Placed& b = placed[i + 1];
        const float apart = b.at - a.at;
        // Obstacles closer than kGateDepth count as one gate taken in a single pose, so only the
        // range from there up to kTurnSpacing is a failure.
        if (apart >= LevelRules::kGateDepth && apart < LevelRules::kTurnSpacing)
            out.push_back({"the obstacles " + a.name + " and " + b.name + " stand " +
                               Format("%.1f", apart) + " apart, closer than " +
                               Format("%.0f", LevelRules::kTurnSpacing) + ": no time to turn",
                           SecondsTo(a.at, settings)});
    }
    for (const Placed& m : placed) {
        if (!m.moving) continue;
        for (const Placed& o : placed) {
            // The addresses tell an obstacle from itself, so both loops must go by reference and
            // not by copy.
            if (&o == &m || std::abs(o.at - m.at) >= LevelRules::kMoverClearance) continue;
            out.push_back({"the moving obstacle " + m.name + " has " + o.name + " " +
                               Format("%.1f", std::abs(o.at - m.at)) + " away, closer than " +
                               Format("%.0f", LevelRules::kMoverClearance),
                           SecondsTo(std::min(m.at, o.at), settings)});
            // One failure per moving obstacle is enough. Two movers too close to each other still
            // give two, one from each side.
            break;
        }
    }
}

// Tells CheckTemplate whether the wait on the ready screen can change the outcome; a mover that is
// switched off does not count.
bool HasMovers(GameObject& level) {
    for (const ObstacleMoveBehaviour* m :
         level.GetComponentsInChildren<ObstacleMoveBehaviour>(true))
        if (m->IsMove()) return true;
    return false;
}

// Gives for example "at 60 fps after 0.25 s on the ready screen", which the failure texts of
// CheckTemplate put after the verb.
std::string Describe(const RunnerBot::Options& bot, int framesPerSecond) {
    return "at " + std::to_string(framesPerSecond) + " fps after " + Format("%g", bot.startDelay) +
           " s on the ready screen";
}

}  // namespace

const std::vector<int>& LevelCheck::FrameRates() {
    // Keep 60 in the list: CheckTemplate takes the score and the time of the report from that run
    // alone.
    static const std::vector<int> rates{10, 30, 60, 240};
    return rates;
}

// Waits from 0 to 12 seconds in quarters, 49 in all. Each one costs a whole play for every
// template with moving obstacles.
std::vector<float> LevelCheck::ReadyWaits() {
    std::vector<float> waits;
    for (int quarter = 0; quarter <= 48; ++quarter) waits.push_back(0.25f * quarter);
    return waits;
}

// Thirteen bots, from 0.2 s with 1350 pixels a second to 0.8 s with 337.5. They go from quickest
// to slowest, and SummaryRow relies on that order when it matches losses to bots by index.
std::vector<RunnerBot::Options> LevelCheck::LateBots() {
    std::vector<RunnerBot::Options> bots;
    // 0.2 to 0.8 s in twentieths; a player who sees late also turns slowly: the shipped late
    // bot (0.6 s, 450 pixels a second) on the same curve.
    for (int step = 4; step <= 16; ++step) {
        RunnerBot::Options bot = RunnerBot::Options::For(RunnerBot::Skill::Late);
        bot.reactionSeconds = 0.05f * static_cast<float>(step);
        bot.maxDragPixelsPerSecond = 270.0f / bot.reactionSeconds;
        bots.push_back(bot);
    }
    return bots;
}

// Loads the game and measures every template without playing it. Each template adds one entry to
// each per-template array, also when it has no track, because a skipped entry would shift all that
// follow. Throws GameContentError when the content does not load or has no level provider.
LevelCheck::LevelCheck(Options options) : options_(std::move(options)) {
    World world;
    world.GetLog().SetSink(std::make_shared<NullSink>());
    GameSession::Options sessionOptions;
    sessionOptions.dataDir = options_.dataDir;
    GameSession session(world, sessionOptions);
    LevelGenerationManager* generation = LevelGenerationManager::Instance();
    LevelProvider* provider = generation ? generation->Provider() : nullptr;
    if (!provider)
        throw GameContentError("the game scene generates no levels: it has no LevelProvider");
    std::vector<GameObject*> templates;
    // The comma keeps both pushes under the null test, so special_ stays in step with the
    // templates.
    for (const auto& t : provider->Levels())
        if (t) templates.push_back(t.Get()), special_.push_back(false);
    for (const auto& s : provider->SpecialLevels())
        if (s.Template) templates.push_back(s.Template.Get()), special_.push_back(true);
    // Level n is stored at index n - 1; an empty name marks a level without a template.
    for (int level = 1; level <= options_.levels; ++level) {
        GameObject* t = generation->GetTemplate(level);
        served_.push_back(t ? t->Name() : std::string());
    }
    const auto settings = GameSettingsProvider::GetSettings<GameSettings>();
    const GameSettings defaults;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        GameObject* t = templates[i];
        names_.push_back(t->Name());
        int at = 0;
        // Stops at the first level number that gives this template. A result of 0 means that none
        // did, over at least kSearchLevels numbers.
        for (int level = 1; level <= std::max(kSearchLevels, options_.levels) && !at; ++level)
            if (generation->GetTemplate(level) == t) at = level;
        servedAt_.push_back(at);
        std::vector<LevelFailure> failures;
        TrackLine track;
        if (!ReadTrack(*t, track)) {
            failures.push_back({"the level has no track (an object Track with a Spline)", -1.0});
        } else {
            PickUpFailures(*t, settings ? *settings : defaults, track, failures);
            SpacingFailures(*t, settings ? *settings : defaults, track, failures);
        }
        geometry_.push_back(std::move(failures));
        trackLength_.push_back(track.length);
        std::vector<GameObject*> pickUps;
        Collect(*t, (settings ? *settings : defaults).PickUpTag, pickUps);
        pickUps_.push_back(static_cast<int>(pickUps.size()));
        movers_.push_back(HasMovers(*t));
    }
}

// Plays one level from a new world, so that neither score nor progress carries over from another
// play. It ends at a win, a loss, a broken body or when `seconds` have passed since the level
// started; time on the ready screen does not count toward that limit.
LevelPlay LevelCheck::Play(int level, const RunnerBot::Options& botOptions, int framesPerSecond,
                           double seconds) const {
    World world;
    world.GetLog().SetSink(std::make_shared<NullSink>());
    // Set before the session is created, so that the first level it prepares is the one asked for.
    world.Prefs().SetInt(LevelTracker::LEVEL_KEY, level);
    GameSession::Options sessionOptions;
    sessionOptions.dataDir = options_.dataDir;
    GameSession session(world, sessionOptions);
    RunnerBot::Options options = botOptions;
    options.endScreenSeconds = -1.0f;
    RunnerBot bot(world, options);

    LevelPlay play;
    double startedAt = -1.0;
    double brokeAt = -1.0;
    // The start and the break are recognised by the narrator's wording, so changing those texts
    // there means changing them here and in CheckServedRun. The part up to "] " is cut off before
    // comparing.
    PlayNarrator narrator(world, [&](const std::string& line) {
        const std::string text = line.substr(line.find("] ") + 2);
        const double now = world.GetTime().TimeSinceStart();
        if (text == "level started") startedAt = now;
        if (startedAt >= 0 && brokeAt < 0 && text.find("the body breaks") != std::string::npos) {
            brokeAt = now;
            play.why = text;
        }
    });
    const float frame = 1.0f / static_cast<float>(framesPerSecond);
    // Five seconds are added for getting to the start, and one frame for rounding. With 60
    // seconds, a delay of 0.25 and 60 fps this gives 3916 frames, which ends the loop even if the
    // level never starts.
    const long frames =
        static_cast<long>((seconds + options.startDelay + 5.0) * framesPerSecond) + 1;
    for (long i = 0; i < frames; ++i) {
        // The bot acts before the step so that its input counts in that step; the narrator looks
        // at the result afterwards.
        bot.BeforeStep();
        world.Step(frame);
        narrator.AfterStep();
        const double now = world.GetTime().TimeSinceStart();
        // Tested before the level's state, so that the time reported is the moment of the break
        // and not the later end of the level.
        if (brokeAt >= 0) {
            // A broken body loses the level after its delay; nothing can change that.
            play.finished = true;
            play.seconds = brokeAt - startedAt;
            break;
        }
        const State state = session.Levels().LevelState();
        if (startedAt >= 0 && (state == State::Won || state == State::Lost)) {
            play.finished = true;
            play.won = state == State::Won;
            play.seconds = now - startedAt;
            play.score = session.Score().Score();
            if (!play.won) play.why = "the level was lost";
            break;
        }
        if (startedAt >= 0 && now - startedAt > seconds) {
            play.seconds = now - startedAt;
            break;
        }
    }
    // Reached without a result, either by the time limit or by the frame count; startedAt tells
    // the two reasons apart.
    if (!play.finished && play.why.empty())
        play.why = startedAt < 0 ? "the level never started" : "the level did not end";
    world.Quit();
    return play;
}

// Starts from the geometry findings of the constructor and adds the failures of the bot's plays.
// FailureLine prints the first entry, so a geometry failure is shown ahead of a lost play.
TemplateReport LevelCheck::CheckTemplate(const std::string& name) const {
    const auto found = std::find(names_.begin(), names_.end(), name);
    TemplateReport report;
    report.name = name;
    if (found == names_.end()) {
        report.failures.push_back({"no level template of that name", -1.0});
        return report;
    }
    const std::size_t i = static_cast<std::size_t>(found - names_.begin());
    report.special = special_[i];
    report.servedAt = servedAt_[i];
    report.trackLength = trackLength_[i];
    report.pickUps = pickUps_[i];
    report.failures = geometry_[i];
    for (std::size_t level = 0; level < served_.size(); ++level)
        if (served_[level] == name) report.levels.push_back(static_cast<int>(level) + 1);
    // A play is started by level number, so a template without one cannot be played and the report
    // ends here.
    if (report.servedAt == 0) {
        report.failures.push_back({"the selector serves it at no level number from 1 to " +
                                       std::to_string(std::max(kSearchLevels, options_.levels)),
                                   -1.0});
        return report;
    }

    auto fail = [&](const LevelPlay& play, const std::string& how) {
        std::string rule = "the good bot ";
        rule += play.finished ? "loses " + how + " (" + play.why + ")"
                              : "does not finish " + how + " (" + play.why + ")";
        report.failures.push_back({rule, play.seconds});
    };
    const RunnerBot::Options good;
    for (const int fps : FrameRates()) {
        const LevelPlay play = Play(report.servedAt, good, fps);
        if (!play.won) fail(play, Describe(good, fps));
        if (fps == 60) {
            report.score = play.score;
            report.seconds = play.seconds;
        }
    }
    // Only moving obstacles go on while the ready screen waits.
    if (movers_[i]) {
        // Movers keep going during the wait, so each delay meets them at another point of their
        // movement. The frame rate stays at 60 so that only the wait varies.
        for (const float wait : ReadyWaits()) {
            RunnerBot::Options bot = good;
            bot.startDelay = wait;
            const LevelPlay play = Play(report.servedAt, bot, 60);
            if (!play.won) fail(play, Describe(bot, 60));
        }
    }
    if (options_.difficulty) report.difficulty = Difficulty(report.servedAt, &report.lateLosses);
    return report;
}

// The share of the late bots that do not win: 3 of 13 gives 0.23. A play that does not finish
// counts as lost. `losses` may be null; otherwise it gets one entry per bot in LateBots order, -1
// for a win.
float LevelCheck::Difficulty(int level, std::vector<double>* losses) const {
    const std::vector<RunnerBot::Options> bots = LateBots();
    int lost = 0;
    for (const RunnerBot::Options& bot : bots) {
        const LevelPlay play = Play(level, bot, 60);
        if (losses) losses->push_back(play.won ? -1.0 : play.seconds);
        lost += play.won ? 0 : 1;
    }
    return static_cast<float>(lost) / static_cast<float>(bots.size());
}

// Plays the level numbers one after another in the same world, which also covers what carries over
// from one level to the next and which Play cannot show. It returns pairs of level number and
// failure, and nothing when no levels were asked for.
std::vector<std::pair<int, LevelFailure>> LevelCheck::CheckServedRun() const {
    std::vector<std::pair<int, LevelFailure>> failures;
    const int count = static_cast<int>(served_.size());
    if (count == 0) return failures;
    World world;
    world.GetLog().SetSink(std::make_shared<NullSink>());
    GameSession::Options sessionOptions;
    sessionOptions.dataDir = options_.dataDir;
    GameSession session(world, sessionOptions);
    RunnerBot bot(world, RunnerBot::Options{});
    double startedAt = -1.0;
    std::string why;
    double brokeAt = -1.0;
    PlayNarrator narrator(world, [&](const std::string& line) {
        const std::string text = line.substr(line.find("] ") + 2);
        const double now = world.GetTime().TimeSinceStart();
        // Each start clears the break of the level before, so that a later loss is not blamed on
        // it.
        if (text == "level started") startedAt = now, brokeAt = -1.0, why.clear();
        if (brokeAt < 0 && text.find("the body breaks") != std::string::npos)
            brokeAt = now, why = text;
    });
    LevelManager& levels = session.Levels();
    const float frame = 1.0f / 60.0f;
    // 180 seconds of game time per level for the whole run, so 10 levels get 108000 frames. A slow
    // level can use time that others left over.
    const long most = 60L * 180 * count;
    State last = levels.LevelState();
    for (long i = 0; i < most && narrator.LevelsCompleted() < count; ++i) {
        bot.BeforeStep();
        world.Step(frame);
        narrator.AfterStep();
        const State state = levels.LevelState();
        // The state stays Lost for a while, so only the change into it is counted; otherwise one
        // loss would be reported frame after frame.
        if (state == State::Lost && last != State::Lost) {
            const int level = levels.Level();
            failures.push_back(
                {level,
                 {"the good bot loses it in the run of levels 1 to " + std::to_string(count) +
                      " at 60 fps (" + why + ")",
                  (brokeAt >= 0 ? brokeAt : world.GetTime().TimeSinceStart()) - startedAt}});
            // On to the next level number, so that the run meets every level.
            levels.SetLevel(level + 1);
        }
        last = state;
    }
    // The frames ran out before enough levels were completed, and the level then current is named.
    if (narrator.LevelsCompleted() < count)
        failures.push_back(
            {levels.Level(),
             {"the run of levels 1 to " + std::to_string(count) +
                  " stops here: the level does not end",
              startedAt >= 0 ? world.GetTime().TimeSinceStart() - startedAt : -1.0}});
    world.Quit();
    return failures;
}

// Reports on the chosen templates, or on all when `only` is empty. The run through the served
// levels is made only in the second case, and its failures are added last.
std::vector<TemplateReport> LevelCheck::Run() const {
    std::vector<TemplateReport> reports;
    for (const std::string& name : names_) {
        if (!options_.only.empty() &&
            std::find(options_.only.begin(), options_.only.end(), name) == options_.only.end())
            continue;
        reports.push_back(CheckTemplate(name));
        // The row is sent before the served run is played, so a template shown as ok here can
        // still have failures in the returned report.
        if (options_.progress) options_.progress(SummaryRow(reports.back()));
    }
    // Names that match no template still get a report, whose failure says so; a mistyped name is
    // not passed over in silence.
    for (const std::string& name : options_.only)
        if (std::find(names_.begin(), names_.end(), name) == names_.end())
            reports.push_back(CheckTemplate(name));
    if (!options_.only.empty()) return reports;
    if (options_.progress)
        options_.progress("playing levels 1 to " + std::to_string(options_.levels) +
                          " as the selector serves them");
    for (auto& [level, failure] : CheckServedRun()) {
        const std::string& name = served_[static_cast<std::size_t>(level - 1)];
        // A template served at several levels gathers the failures of all of them.
        for (TemplateReport& report : reports)
            if (report.name == name) report.failures.push_back(failure);
    }
    return reports;
}

// The same two geometry rules for a level object that is already in memory, without loading the
// game or playing. A level without a track gives that one failure, since the rules need its line.
std::vector<LevelFailure> LevelCheck::GeometryFailures(GameObject& level,
                                                       const GameSettings& settings) {
    std::vector<LevelFailure> failures;
    TrackLine track;
    if (!ReadTrack(level, track)) return {{"the level has no track", -1.0}};
    PickUpFailures(level, settings, track, failures);
    SpacingFailures(level, settings, track, failures);
    return failures;
}

std::string LevelCheck::SummaryRow(const TemplateReport& r) {
    char row[160];
    // Longer rows are cut at 159 characters. The temporary text of the difficulty lives until the
    // call ends, so its pointer is valid inside.
    std::snprintf(
        row, sizeof row, "%-10s %-7s level %-4d %-6s difficulty %-5s score %-5d %5.1f s",
        r.name.c_str(), r.special ? "special" : "", r.servedAt, r.failures.empty() ? "ok" : "FAILS",
        r.difficulty < 0 ? "-" : Format("%.2f", r.difficulty).c_str(), r.score, r.seconds);
    std::string text = row;
    // Where the level is hard: the quickest late bot that loses it, and when.
    const std::vector<RunnerBot::Options> bots = LateBots();
    // The first entry that is not negative belongs to the quickest bot that lost. Without a
    // difficulty measurement the list is empty and nothing is added.
    for (std::size_t i = 0; i < r.lateLosses.size() && i < bots.size(); ++i) {
        if (r.lateLosses[i] < 0) continue;
        text += Format("  hardest: a bot %.2f s late loses", bots[i].reactionSeconds) +
                Format(" at %.1f s", r.lateLosses[i]);
        break;
    }
    return text;
}

// One line for the first failure and a count of the others, such as "name (levels 3, 9): rule at
// 4.2 s; 2 more failures". It is empty when there are none.
std::string LevelCheck::FailureLine(const TemplateReport& r) {
    if (r.failures.empty()) return {};
    std::string line = r.name;
    if (!r.levels.empty()) {
        line += r.levels.size() == 1 ? " (level " : " (levels ";
        for (std::size_t i = 0; i < r.levels.size(); ++i)
            line += (i ? ", " : "") + std::to_string(r.levels[i]);
        line += ")";
    } else if (r.servedAt > 0) {
        line += " (first served at level " + std::to_string(r.servedAt) + ")";
    }
    const LevelFailure& first = r.failures.front();
    line += ": " + first.rule;
    // A negative time marks a failure that belongs to no moment of play, such as a missing track.
    if (first.seconds >= 0) line += Format(" at %.1f s", first.seconds);
    if (r.failures.size() > 1)
        line += "; " + std::to_string(r.failures.size() - 1) + " more failure" +
                (r.failures.size() > 2 ? "s" : "");
    return line;
}

}  // namespace duorun
