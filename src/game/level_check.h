// LevelCheck: proves the shipped levels sound and measures how hard each one is, for the people
// who make them (`duorun check`).
//
// Every level template and every special level is checked where the selector first serves it:
// the good bot must win it at 10, 30, 60 and 240 frames per second and after every wait on the
// ready screen from 0 to 12 s (in quarter seconds; a level without a moving obstacle is the same
// level after any wait, so it is played after one); every pick-up must lie within a half's
// reach of the path the body takes; no two obstacles may stand closer along the track than the
// level rules allow. Then the first levels as the selector serves them are played in one run,
// laid end to end as a player meets them. A template is played once per setting however many
// level numbers serve it: the level of a number is its template, laid elsewhere.
//
// The difficulty of a template is the share of late bots, reacting 0.2 to 0.8 s late and
// turning as fast as such a player does, that lose it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/runner_bot.h"
#include "host/core/math.h"

namespace duorun {

class GameObject;

// What the check measures a level's geometry with, for the tests that measure it too.
namespace level_geometry {
// Every object of `o`'s tree (`o` too) with the tag, depth first.
void Collect(GameObject& o, const std::string& tag, std::vector<GameObject*>& out);
// The surface height under `p`: the highest top of a raised ground box (a platform) there.
float Surface(const std::vector<GameObject*>& ground, Vector3 p);
}  // namespace level_geometry

class GameObject;
class GameSettings;

// The spacing rules every level keeps (scripts/make_level.py writes the levels to them).
struct LevelRules {
    // obstacles at least this far apart along the track, unless side by side in one gate
    static constexpr float kTurnSpacing = 6.0f;
    // no other obstacle this close to a moving one, so that a turn is always in time
    static constexpr float kMoverClearance = 20.0f;
    // obstacles closer than this along the track stand side by side, as one gate
    static constexpr float kGateDepth = 0.5f;
};

// One way a level breaks the rules.
struct LevelFailure {
    // what broke: "the good bot loses at 10 fps (a green obstacle met the wrong half)"
    std::string rule;
    // seconds into the level where it happens / negative when it is not at one moment
    double seconds = -1.0;
};

// How one play of a level went.
struct LevelPlay {
    bool won = false;
    // the level ended (won or lost) within the time allowed
    bool finished = false;
    // seconds from the level's start to the moment it was decided (the body broke, or the
    // finish stage ended), or to the time allowed
    double seconds = 0.0;
    int score = 0;
    // what ended the run: the narrator's line of the breaking / empty for a win
    std::string why;
};

// What the check found for one template.
struct TemplateReport {
    std::string name;
    bool special = false;
    // the first level number that serves it / 0 when none does
    int servedAt = 0;
    // the level numbers of the served run that are this template
    std::vector<int> levels;
    std::vector<LevelFailure> failures;
    // the share of late bots that lose it, 0 to 1 / negative when it was not measured
    float difficulty = -1.0f;
    // per late bot of LateBots(), from the quickest: the seconds into the level at which it
    // lost / negative for a win
    std::vector<double> lateLosses;
    // what the good bot scores at 60 frames per second, and in how many seconds of play
    int score = 0;
    double seconds = 0.0;
    // the track's length in units
    float trackLength = 0.0f;
    // how many pick-ups the level holds
    int pickUps = 0;
};

class LevelCheck {
public:
    struct Options {
        // where the content lives
        std::filesystem::path dataDir;
        // the first this many level numbers are played as the selector serves them
        int levels = 50;
        // check only the templates of these names (and skip the served run) / empty for all
        std::vector<std::string> only;
        // also measure every template's difficulty
        bool difficulty = true;
        // told each template's report as it is done, and each stage as it starts / empty
        std::function<void(const std::string& line)> progress;
    };

    // The frame rates and ready-screen waits the good bot must win at.
    static const std::vector<int>& FrameRates();
    static std::vector<float> ReadyWaits();
    // The late bots a template's difficulty is measured with.
    static std::vector<RunnerBot::Options> LateBots();

    // Loads the content once, to learn its templates and the selector's choices; throws
    // GameContentError when it cannot be loaded.
    explicit LevelCheck(Options options);

    // The templates in the order they are checked: the regular ones, then the special ones.
    const std::vector<std::string>& Templates() const { return names_; }
    // The template the selector serves at each level number from 1.
    const std::vector<std::string>& Served() const { return served_; }

    // Checks one template fully; its levels list is filled from the served level numbers.
    TemplateReport CheckTemplate(const std::string& name) const;
    // The difficulty of the level `level`: the share of LateBots() that lose it; with `losses`,
    // each bot's moment of losing is added to it (negative for a win).
    float Difficulty(int level, std::vector<double>* losses = nullptr) const;
    // Plays the served levels in one run with the good bot at 60 frames per second; a failure
    // per lost level number, named by its level number.
    std::vector<std::pair<int, LevelFailure>> CheckServedRun() const;
    // Everything: the templates asked for, then the served run (unless only some templates are
    // asked for); the served run's failures go to the template of their level number.
    std::vector<TemplateReport> Run() const;

    // Plays the level `level` in a fresh game of this content, the bot playing at
    // `framesPerSecond`, for at most `seconds` of level time.
    LevelPlay Play(int level, const RunnerBot::Options& bot, int framesPerSecond,
                   double seconds = 180.0) const;

    // The rules the geometry of a level template breaks: pick-ups out of reach, obstacles too
    // close together.
    static std::vector<LevelFailure> GeometryFailures(GameObject& level,
                                                      const GameSettings& settings);

    // One line per failing template: "Level05 (levels 6, 29): the good bot loses at 10 fps (a
    // green obstacle met the wrong half) at 5.3 s; 3 more failures".
    static std::string FailureLine(const TemplateReport& report);
    // A row of the check's table: name, where it is first served, ok or not, difficulty, the
    // good bot's score and seconds.
    static std::string SummaryRow(const TemplateReport& report);

private:
    Options options_;
    std::vector<std::string> names_;
    std::vector<bool> special_;
    std::vector<int> servedAt_;
    std::vector<std::string> served_;
    // per template, in the order of names_: what its geometry breaks, its track's length, its
    // pick-ups, whether it has moving obstacles
    std::vector<std::vector<LevelFailure>> geometry_;
    std::vector<float> trackLength_;
    std::vector<int> pickUps_;
    std::vector<bool> movers_;
};

}  // namespace duorun
