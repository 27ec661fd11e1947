/*
 * Checks how the current score, the best score and the stored best work together. Creation loads
 * the stored best and hooks the best-score updater to score changes, so that a plain SetScore can
 * raise and store the best. Several tests keep the object inactive to subscribe before that
 * moment.
 */
#include <gtest/gtest.h>

#include "level_flow/score_manager.h"

namespace duorun {
namespace {

struct Counter {
    int calls = 0;
    void Hit() { ++calls; }
};

// A score manager on an inactive object, so the test can act before its creation hook.
ScoreManager& Pending(World& world) {
    GameObject& o = world.CreateObject("Score");
    o.SetActive(false);
    return o.AddComponent<ScoreManager>();
}

TEST(ScoreManager, StoredBestScoreIsLoadedAndAnnouncedOnce) {
    World world;
    world.Prefs().SetInt("BestScore", 250);
    ScoreManager& score = Pending(world);
    Counter best;
    // Subscribed before creation so that the announcement made while loading is counted.
    score.OnBestScoreChange.Add(&best, &Counter::Hit);
    score.GetGameObject().SetActive(true);
    EXPECT_EQ(score.BestScore(), 250);
    EXPECT_EQ(best.calls, 1);
}

TEST(ScoreManager, StoredZeroOrNothingLeavesTheBestAtZeroSilently) {
    for (bool storeZero : {true, false}) {
        World world;
        if (storeZero) world.Prefs().SetInt("BestScore", 0);
        ScoreManager& score = Pending(world);
        Counter best;
        score.OnBestScoreChange.Add(&best, &Counter::Hit);
        score.GetGameObject().SetActive(true);
        EXPECT_EQ(score.BestScore(), 0);
        EXPECT_EQ(best.calls, 0);
    }
}

TEST(ScoreManager, BestFollowsEveryRiseAndIsStored) {
    World world;
    world.Prefs().SetInt("BestScore", 2);
    ScoreManager& score = world.CreateObject("Score").AddComponent<ScoreManager>();
    Counter best, changes;
    score.OnBestScoreChange.Add(&best, &Counter::Hit);
    score.OnScoreChange.Add(&changes, &Counter::Hit);
    // From a stored best of 2, the writes 1 and 2 change nothing, 3 raises it, the repeated 3 does
    // not, 5 raises it again and 0 leaves it: two announcements for six writes.
    for (int v : {1, 2, 3, 3, 5, 0}) score.SetScore(v);
    EXPECT_EQ(changes.calls, 6) << "every write announces, also an unchanged value";
    EXPECT_EQ(best.calls, 2);
    EXPECT_EQ(score.BestScore(), 5);
    EXPECT_EQ(world.Prefs().GetInt("BestScore"), 5);
    // A lower value is ignored even when written directly.
    score.SetBestScore(4);
    EXPECT_EQ(score.BestScore(), 5);
}

TEST(ScoreManager, SubscribersFromBeforeCreationAreDropped) {
    World world;
    ScoreManager& score = Pending(world);
    Counter early;
    score.OnScoreChange.Add(&early, &Counter::Hit);
    // Activation clears the score-change subscribers and then adds the updater, so listeners
    // should subscribe after creation.
    score.GetGameObject().SetActive(true);
    score.SetScore(1);
    EXPECT_EQ(early.calls, 0);
    EXPECT_EQ(score.BestScore(), 1) << "the best-score updater is subscribed";
}

}  // namespace
}  // namespace duorun
