// Piece generation: the piece selector, end-to-end placement after the generator and the
// modifiers that drive a piece manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/core/log.h"
#include "host/core/world.h"
#include "host/ports/wall_clock.h"
#include "host/render/fracture.h"
#include "level_content/amount_generation_modifier.h"
#include "level_content/count_based_collector_modifier.h"
#include "level_content/default_collector.h"
#include "level_content/default_provider.h"
#include "level_content/destruction_generation_manager_modifier.h"
#include "level_content/distance_based_collector_modifier.h"
#include "level_content/endless_generation_manager_modifier.h"
#include "level_content/generation_manager.h"
#include "level_content/level_info.h"
#include "level_content/object_generation_manager_modifier.h"
#include "level_flow/level_manager.h"
#include "runner/camera_target.h"

namespace duorun {
namespace {

using Names = std::vector<std::string>;

// A level manager and a piece manager over templates of the given names, each `length` long
// (its "end" child that far ahead); modifiers are added before the holder is switched on.
struct Pieces {
    // The holder stays inactive through the whole set-up, so a test can still set provider
    // options, special pieces and modifiers before calling On().
    explicit Pieces(std::vector<std::string> names, float length = 10.0f) {
        log = std::make_shared<CapturingLogSink>();
        world.GetLog().SetSink(log);
        // A fixed clock reading keeps whatever is seeded from the wall clock the same from run to
        // run; a test that needs another reading pins it again.
        world.Get<WallClock>().Pin(321);
        manager = &world.CreateObject("Managers").AddComponent<LevelManager>();
        for (const std::string& n : names) templates.push_back(&Template(n, length));
        holder = &world.CreateObject("Pieces");
        holder->SetActive(false);
        // The placement tests derive their numbers from this position: the first piece's start
        // lands at z 100.
        holder->GetTransform().SetPosition({2, 0, 100});
        provider = &holder->AddComponent<DefaultProvider>();
        provider->SetPieces(templates);
        collector = &holder->AddComponent<DefaultCollector>();
        generator = &holder->AddComponent<DefaultGenerator>();
        generator->SetCollector(collector);
        pieces = &holder->AddComponent<GenerationManager>();
        pieces->SetProvider(provider);
    }
    // Puts the pivot 1 ahead of the start, so start and end lie exactly `length` apart: for length
    // 10 they sit at -1 and 9. With length 0 both sit at -1, which gives a piece that adds nothing
    // to the track.
    GameObject& Template(const std::string& name, float length) {
        GameObject& t = world.CreateObject(name, &world.TemplateScene());
        t.CreateChild("start").GetTransform().SetLocalPosition({0, 0, -1});
        t.CreateChild("end").GetTransform().SetLocalPosition({0, 0, length - 1});
        return t;
    }
    // Tests that call Select directly follow this with provider->Initialize(); those that generate
    // pieces do not.
    void On() { holder->SetActive(true); }
    // Lists names in collection order, oldest first. An entry whose object has been destroyed
    // reads "(gone)", so a stale reference shows up in a failed comparison and is not
    // dereferenced.
    Names Generated() {
        Names out;
        for (const auto& o : collector->Collection()) out.push_back(o ? o->Name() : "(gone)");
        return out;
    }
    // The camera target, following `player`.
    GameObject& Player(Vector3 at) {
        // The camera target keeps a pointer to this transform, so a test advances the run by
        // moving the returned object.
        GameObject& player = world.CreateObject("Player");
        player.GetTransform().SetPosition(at);
        world.CreateObject("CameraTarget").AddComponent<CameraTarget>().Target =
            &player.GetTransform();
        return player;
    }

    // Declared first and therefore destroyed last: the references and raw pointers below refer to
    // objects that live in this world.
    World world;
    std::shared_ptr<CapturingLogSink> log;
    LevelManager* manager = nullptr;
    std::vector<Ref<GameObject>> templates;
    GameObject* holder = nullptr;
    DefaultProvider* provider = nullptr;
    DefaultCollector* collector = nullptr;
    DefaultGenerator* generator = nullptr;
    GenerationManager* pieces = nullptr;
};

// Asks the selector directly, so no piece is placed. Each call moves the selector on by one piece,
// and a second call continues the sequence unless Reset comes between.
Names Select(DefaultProvider& p, int n) {
    Names out;
    for (int i = 0; i < n; ++i) {
        GameObject* t = p.GetSelector()->Select();
        out.push_back(t ? t->Name() : "(none)");
    }
    return out;
}

// The order itself depends on the seed, so the test checks a rule that must hold for every order,
// under four clock readings.
TEST(PieceSelection, NeverChosenPiecesFirstThenTheLongestAgoHalfRoundedUp) {
    for (int clock : {0, 17, 321, 999}) {
        SCOPED_TRACE("wall clock " + std::to_string(clock));
        Pieces s({"A", "B", "C"});
        // Replaces the constructor's 321 before the holder is switched on and the provider
        // initialised.
        s.world.Get<WallClock>().Pin(clock);
        s.On();
        s.provider->Initialize();
        const Names seq = Select(*s.provider, 12);
        // Compared as a set: the order of the first three is free, but a repeat among them would
        // leave a name out.
        EXPECT_EQ(std::set<std::string>(seq.begin(), seq.begin() + 3),
                  (std::set<std::string>{"A", "B", "C"}));
        // Piece numbers count from 1, so piece k is seq[k - 1] and the picks before it are 1 to k
        // - 1.
        for (int k = 4; k <= 12; ++k) {
            // ceil(3 * 0.5) = 2: one of the two chosen longest ago
            std::vector<std::pair<int, std::string>> age;
            for (const char* n : {"A", "B", "C"}) {
                int last = 0;
                // Keeps the latest pick of n before piece k. After A, B, C the ages for piece 4
                // are (1, A), (2, B), (3, C).
                for (int j = 1; j < k; ++j)
                    if (seq[j - 1] == n) last = j;
                age.push_back({last, n});
            }
            // Ascending order puts the most recent pick at index 2, the one that may not come
            // next; in the example piece 4 is A or B. There are no ties, since each earlier piece
            // number belongs to one name.
            std::sort(age.begin(), age.end());
            EXPECT_NE(seq[k - 1], age[2].second) << "piece " << k;
        }
    }
}

TEST(PieceSelection, KeepSameLevelsReplaysALevelAndUsesTheLevelItSitsIn) {
    // Only the names outlive the block below; its world is gone before the second one is built.
    Names seven;
    {
        Pieces s({"A", "B", "C", "D", "E"});
        s.provider->KeepSameLevels = true;
        s.On();
        s.manager->SetLevel(7);
        s.provider->Initialize();
        seven = Select(*s.provider, 20);
        s.provider->GetSelector()->Reset();
        EXPECT_EQ(Select(*s.provider, 20), seven) << "after a reset, from the records";
        // With the clock moved and the level changed away and back, an equal sequence has to
        // follow from the level number and not from the time.
        s.world.Get<WallClock>().Pin(5);
        s.manager->SetLevel(8);
        s.manager->SetLevel(7);  // re-seeded twice; level 7 again
        s.provider->GetSelector()->Reset();
        EXPECT_EQ(Select(*s.provider, 20), seven);
    }
    Pieces inLevel({"A", "B", "C", "D", "E"});
    inLevel.provider->KeepSameLevels = true;
    GameObject& level = inLevel.world.CreateObject("Level7");
    level.AddComponent<LevelInfo>().SetLevel(7);
    // Parented before the holder is switched on. The manager's level remains 1, so the 7 can come
    // only from the LevelInfo above the holder.
    inLevel.holder->GetTransform().SetParent(&level.GetTransform());
    inLevel.On();
    inLevel.provider->Initialize();
    EXPECT_EQ(inLevel.manager->Level(), 1);
    EXPECT_EQ(Select(*inLevel.provider, 20), seven) << "the LevelInfo's number, not the current";
}

TEST(PieceSelection, ALevelChangeReseedsAndForgetsTheRecords) {
    Pieces s({"A", "B", "C", "D"});
    s.On();
    s.provider->Initialize();
    Select(*s.provider, 6);
    // One record for each pick, not for each template: six picks from four templates give six.
    EXPECT_EQ(s.provider->Map().size(), 6u);
    s.manager->SetLevel(2);
    EXPECT_TRUE(s.provider->Map().empty());
    // The counter names the next piece, so six picks leave it at 7, and the level change empties
    // the map without rewinding it. The cast holds only while the provider uses its own Selector
    // type.
    EXPECT_EQ(static_cast<DefaultProvider::Selector*>(s.provider->GetSelector())->PieceNumber(), 7)
        << "the piece number stays";
}

TEST(PieceSelection, ASpecialPieceFromOneEveryTenIsPieceOneElevenAndTwentyOne) {
    Pieces s({"A", "B"});
    GameObject& special = s.Template("S", 10);
    // The numbers are the first piece and the interval: from piece 1, every 10.
    s.provider->SetSpecialPieces({{&special, 1, 10}});
    s.On();
    s.provider->Initialize();
    const Names seq = Select(*s.provider, 25);
    // Comparing the two conditions checks both directions: S at 1, 11 and 21, and no S at any
    // other piece.
    for (int k = 1; k <= 25; ++k) EXPECT_EQ(seq[k - 1] == "S", k % 10 == 1) << "piece " << k;
}

// With no templates the selector has nothing to return; Generate reports that through the log and
// adds no empty entry to the collection.
TEST(PieceSelection, NothingToChooseAnswersNoPieceAndGeneratesNothing) {
    Pieces s({});
    s.On();
    s.pieces->Generate();
    EXPECT_TRUE(s.collector->Collection().empty());
    EXPECT_TRUE(s.log->Contains(LogLevel::Error, "no piece template"));
}

TEST(PiecePlacement, PiecesMeetEndToEndFromTheGeneratorAndAfterAReset) {
    Pieces s({"A"});
    s.On();
    s.pieces->Generate(3);
    const auto& made = s.collector->Collection();
    ASSERT_EQ(made.size(), 3u);
    // Each piece is 10 long; its start is 1 behind its pivot.
    EXPECT_EQ(made[0]->GetTransform().Position(), Vector3(2, 0, 101));
    // The first pivot is at 101, so its end is at 101 + 9 = 110. The second start goes there,
    // which puts its pivot at 111; the third follows at 121 and ends at 130.
    EXPECT_EQ(made[1]->GetTransform().Position(), Vector3(2, 0, 111));
    EXPECT_EQ(made[2]->GetTransform().Position(), Vector3(2, 0, 121));
    EXPECT_EQ(made[0]->GetTransform().Parent(), s.pieces->Root());
    EXPECT_EQ(s.pieces->EndPoint()->Position(), Vector3(2, 0, 130));

    // The last piece gone: the temporary end point still marks where it ended.
    s.pieces->ClearLast();
    // Destruction takes effect with the frame, so after this step the removed piece's "end" child
    // can no longer supply the position. The next start is still 130, hence pivot 131.
    s.world.Step(0.016f);
    s.pieces->Generate();
    EXPECT_EQ(s.collector->LastCollectedEntity()->GetTransform().Position(), Vector3(2, 0, 131));

    // Placement begins again at the holder's z 100, so the next pivot is 101 as for the very first
    // piece.
    s.pieces->ResetGeneration();
    s.pieces->Generate();
    EXPECT_EQ(s.collector->LastCollectedEntity()->GetTransform().Position(), Vector3(2, 0, 101));
}

// Clearing the pieces left from before a reset, oldest first as a collector trims them, leaves
// the new track alone: its pieces still start at the generator and meet end to end.
TEST(PiecePlacement, PiecesClearedAfterAResetLeaveTheNewTrackInPlace) {
    Pieces s({"A"});
    s.On();
    s.pieces->Generate(3);
    s.pieces->ResetGeneration();
    s.pieces->ClearFirst();
    s.pieces->Generate();
    EXPECT_EQ(s.collector->LastCollectedEntity()->GetTransform().Position(), Vector3(2, 0, 101));
    s.pieces->ClearFirst();
    s.pieces->Generate();
    EXPECT_EQ(s.collector->LastCollectedEntity()->GetTransform().Position(), Vector3(2, 0, 111));
}

// The holder is never switched on; the setters alone must keep both distances within 0 to 10000.
TEST(PieceModifiers, DistancesAreClampedOnWrite) {
    Pieces s({"A"});
    auto& endless = s.holder->AddComponent<EndlessGenerationManagerModifier>();
    auto& behind = s.holder->AddComponent<DistanceBasedCollectorModifier>();
    EXPECT_FLOAT_EQ(endless.Distance(), 100.0f);
    EXPECT_FLOAT_EQ(behind.Distance(), 40.0f);
    for (float written : {20000.0f, -5.0f, 55.0f}) {
        endless.SetDistance(written);
        behind.SetDistance(written);
        // 20000 becomes 10000, -5 becomes 0 and 55 is kept.
        const float expected = written > 10000 ? 10000 : written < 0 ? 0 : written;
        EXPECT_FLOAT_EQ(endless.Distance(), expected);
        EXPECT_FLOAT_EQ(behind.Distance(), expected);
    }
}

TEST(PieceModifiers, AmountGeneratesBeforeTheFirstFrameAndAgainAfterEachComplete) {
    Pieces s({"A", "B"});
    GameObject& finish = s.Template("Finish", 5);
    auto& amount = s.holder->AddComponent<AmountGenerationModifier>();
    // The finish piece is added on top of this number: 4 + 1 = 5 collected.
    amount.NumberOfTemplates = 4;
    s.pieces->SetFinishTemplate(&finish);
    s.On();
    s.world.Step(0.016f);  // level-init (ignored), then the modifier's first frame
    EXPECT_EQ(s.collector->Collection().size(), 5u);
    EXPECT_EQ(s.collector->LastCollectedEntity()->Name(), "Finish");
    const Names first = s.Generated();

    // The level has to be in play before it can be lost. The loss keeps the level number, which is
    // why the same pieces are expected again.
    s.manager->StartLevel();
    s.manager->LoseLevel();
    s.manager->CompleteLevel();  // clear, reset, then the init generates again
    EXPECT_FALSE(amount.ShouldGenerateOnStart());
    s.world.Step(0.016f);
    EXPECT_EQ(s.Generated(), first) << "a lost level shows the same pieces again";
    EXPECT_EQ(s.collector->Collection().front()->GetTransform().Position(), Vector3(2, 0, 101));
}

TEST(PieceModifiers, EndlessGeneratesAheadAndTheCollectorsTrimBehind) {
    Pieces s({"A", "B", "C"});
    // before the first piece, the end point is the temporary one, at the world origin
    s.holder->GetTransform().SetPosition({0, 0, 0});
    GameObject& player = s.Player({0, 0, 0});
    // Pieces are 10 long and start at z 0, so the sixth ends at exactly 60 and no seventh is
    // needed.
    s.holder->AddComponent<EndlessGenerationManagerModifier>().SetDistance(60);
    s.holder->AddComponent<DistanceBasedCollectorModifier>().SetDistance(25);
    s.On();
    s.world.Step(0.016f);
    EXPECT_EQ(s.collector->Collection().size(), 6u) << "ends 60 ahead";
    EXPECT_GE(s.pieces->EndPoint()->Position().z, 60.0f);

    // The six pivots are at 1, 11, 21, 31, 41 and 51. Seen from 60, those below 35 are more than
    // 25 behind, so the first four go, while new pieces carry the end on to 120.
    player.GetTransform().SetPosition({0, 0, 60});
    s.world.Step(0.016f);
    s.world.Step(0.016f);
    // pivots behind by more than 25 are gone; the end is 60 ahead again
    for (const auto& o : s.collector->Collection())
        EXPECT_LE(60 - o->GetTransform().Position().z, 25.0f);
    EXPECT_GE(s.pieces->EndPoint()->Position().z - 60, 60.0f);
    EXPECT_EQ(s.log->Count(LogLevel::Warning), 0);
}

// Start and end coincide, so the end point never moves and generating until it is far enough ahead
// would not finish. The modifier gives up for the frame instead, leaving at most one piece a
// frame, and warns once over both frames.
TEST(PieceModifiers, APieceThatDoesNotExtendTheTrackStopsTheFrameWithOneWarning) {
    Pieces s({"Flat"}, 0.0f);
    s.holder->GetTransform().SetPosition({0, 0, 0});
    s.Player({0, 0, 0});
    s.holder->AddComponent<EndlessGenerationManagerModifier>();
    s.On();
    s.world.Step(0.016f);
    s.world.Step(0.016f);
    EXPECT_LE(s.collector->Collection().size(), 2u);
    EXPECT_EQ(s.log->Count(LogLevel::Warning), 1);
}

// Ahead is measured from the runner wherever it is: a track that starts behind the world's
// origin, the runner on it, is laid on to the whole distance without a warning.
TEST(PieceModifiers, EndlessMeasuresFromTheRunnerBehindTheOrigin) {
    Pieces s({"A"});
    s.holder->GetTransform().SetPosition({0, 0, -20});
    s.Player({0, 0, -20});
    s.holder->AddComponent<EndlessGenerationManagerModifier>().SetDistance(60);
    s.On();
    s.pieces->Generate(3);
    s.world.Step(0.016f);
    EXPECT_GE(s.pieces->EndPoint()->Position().z, 40.0f);
    EXPECT_EQ(s.log->Count(LogLevel::Warning), 0);
}

TEST(PieceModifiers, CountTrimsTheOldestInOneFrame) {
    Pieces s({"A"});
    s.holder->AddComponent<CountBasedCollectorModifier>();
    s.On();
    s.pieces->Generate(33);
    std::vector<Ref<GameObject>> made(s.collector->Collection());
    s.world.Step(0.016f);
    EXPECT_EQ(s.collector->Collection().size(), 30u);
    // the three oldest went back to the pool of their template: off the track, idle
    const Transform* root = s.generator->Root();
    for (int i : {0, 2}) {
        ASSERT_TRUE(made[i]);
        EXPECT_NE(made[i]->GetTransform().Parent(), root);
        EXPECT_FALSE(made[i]->ActiveInHierarchy());
    }
    EXPECT_EQ(made[3]->GetTransform().Parent(), root);
    EXPECT_TRUE(made[3]->ActiveInHierarchy());
    EXPECT_EQ(s.generator->PiecesIdle(), 3u);
}

// A piece cleared from the collector goes back to its template's pool, whole again, and the
// next piece of that template is that copy: laying pieces ahead and clearing them behind makes
// no new objects once the pool holds enough.
TEST(PieceModifiers, ClearedPiecesComeBackWholeAsTheNextPieces) {
    Pieces s({"A"});
    GameObject& wall = s.templates[0]->CreateChild("wall");
    wall.AddComponent<MeshFracture>();
    s.On();
    s.pieces->Generate(4);
    const std::size_t made = s.generator->PiecesMade();
    for (int round = 0; round < 20; ++round) {
        GameObject* first = s.collector->FirstCollectedEntity();
        ASSERT_NE(first, nullptr);
        MeshFracture* fracture = first->GetComponentInChildren<MeshFracture>();
        ASSERT_NE(fracture, nullptr);
        fracture->Fracture();
        s.collector->ClearFirst();
        s.pieces->Generate();
        s.world.Step(0.016f);
        GameObject* last = s.collector->LastCollectedEntity();
        ASSERT_NE(last, nullptr);
        EXPECT_FALSE(last->GetComponentInChildren<MeshFracture>()->IsBroken()) << round;
        // end to end: the new piece begins where the one before it ends
        const auto& pieces = s.collector->Collection();
        const Vector3 before = pieces[pieces.size() - 2]->GetTransform().Position();
        EXPECT_NEAR(last->GetTransform().Position().z - before.z, 10.0f, 1e-3f) << round;
    }
    EXPECT_EQ(s.generator->PiecesMade(), made) << "no copy made after the first ones";
    EXPECT_EQ(s.collector->Collection().size(), 4u);
}

TEST(PieceModifiers, StartAndFinishObjectsAndClearingOnDestruction) {
    Pieces s({"A"});
    GameObject& start = s.Template("Start", 4);
    GameObject& finish = s.Template("Finish", 4);
    auto& first = s.holder->AddComponent<StartObjectGenerationManagerModifier>();
    first.SetTemplate(&start);
    auto& last = s.holder->AddComponent<FinishObjectGenerationManagerModifier>();
    last.SetTemplate(&finish);
    s.holder->AddComponent<DestructionGenerationManagerModifier>();
    s.On();
    s.pieces->Generate(2);
    EXPECT_EQ(s.Generated(), (Names{"Start", "A", "A"})) << "the start object comes first, once";
    last.Generate();
    EXPECT_EQ(s.Generated().back(), "Finish") << "placed; no endless modifier to stop";
    last.Clear();
    EXPECT_EQ(s.collector->Collection().size(), 3u);
    // With an endless modifier beside it, the finish object stops the endless generation.
    auto& endless = s.holder->AddComponent<EndlessGenerationManagerModifier>();
    last.Generate();
    EXPECT_FALSE(endless.Enabled());
    last.Clear();

    std::vector<Ref<GameObject>> made(s.collector->Collection());
    s.world.Destroy(s.holder);
    s.world.Step(0.016f);
    for (const auto& o : made) EXPECT_FALSE(o);
}

}  // namespace
}  // namespace duorun
