// The level selector: which template each level number gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "level_content/not_implemented_error.h"
#include "level_world.h"

namespace duorun {
namespace {

using Names = std::vector<std::string>;

// Kept apart from the test fixture so that a single test can build several independent worlds, one
// after the other.
struct Selection : LevelWorld {
    // The template names chosen for levels 1..n, asked in order.
    Names Sequence(int n) {
        Names out;
        // Level numbers start at 1, so the name for level k ends up at index k - 1.
        for (int level = 1; level <= n; ++level) out.push_back(Name(provider->Provide(level)));
        return out;
    }
};

class LevelSelection : public ::testing::Test, public Selection {};

// With three templates the cycle leaves no room for chance: level 4 gets A again, the one played
// longest ago.
TEST_F(LevelSelection, ThreeTemplatesCycleInOrderForever) {
    BuildLevelStack(Templates({"A", "B", "C"}));
    const Names seq = Sequence(30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(seq[i], Names({"A", "B", "C"})[i % 3]) << "level " << i + 1;
}

TEST_F(LevelSelection, AfterEveryTemplateWasPlayedTheDrawIsFromTheLongestAgoHalf) {
    BuildLevelStack(Templates({"A", "B", "C", "D"}));
    const Names seq = Sequence(40);
    EXPECT_EQ(Names(seq.begin(), seq.begin() + 4), Names({"A", "B", "C", "D"}));
    // From level 5 on, the template of level k is one of the two played longest ago.
    for (int k = 5; k <= 40; ++k) {
        // The latest level below k at which each template was played. Sorting by that number puts
        // the longest-ago ones first: for k = 5 it holds A 1, B 2, C 3, D 4, so level 5 must be A
        // or B.
        std::map<std::string, int> last;
        for (int j = 1; j < k; ++j) last[seq[j - 1]] = j;
        std::vector<std::pair<int, std::string>> byAge;
        for (auto& [name, at] : last) byAge.push_back({at, name});
        std::sort(byAge.begin(), byAge.end());
        EXPECT_TRUE(seq[k - 1] == byAge[0].second || seq[k - 1] == byAge[1].second)
            << "level " << k << " got " << seq[k - 1];
    }
}

struct SpecialCase {
    const char* what;
    // A function instead of a ready list, because the special templates have to be created in the
    // world of the case that uses them.
    std::vector<SpecialPiece> (*specials)(GameObject& s, GameObject& t);
    std::vector<std::string> expected;  // levels 1..n
};

TEST(LevelSelectionCases, SpecialLevelsTakeTheirNumbersWithAndWithoutRepeat) {
    const SpecialCase cases[] = {
        {"every 5th from 5",
         [](GameObject& s, GameObject&) {
             // The numbers are the first level and the period, giving levels 5, 10 and 15. A
             // special takes no turn from the ordinary cycle: level 4 is A, level 5 is S, and
             // level 6 goes on with B.
             return std::vector<SpecialPiece>{{&s, 5, 5}};
         },
         {"A", "B", "C", "A", "S", "B", "C", "A", "B", "S", "C", "A", "B", "C", "S"}},
        {"only at 3",
         [](GameObject& s, GameObject&) {
             // A period of 0 means no repeat, so level 3 is the only one.
             return std::vector<SpecialPiece>{{&s, 3, 0}};
         },
         {"A", "B", "S", "C", "A", "B", "C", "A"}},
        {"a negative period acts as its absolute value",
         [](GameObject& s, GameObject&) {
             // Starts at 2 and repeats every 4 levels: 2, 6 and 10.
             return std::vector<SpecialPiece>{{&s, 2, -4}};
         },
         {"A", "S", "B", "C", "A", "S", "B", "C", "A", "S"}},
        {"two specials at the same numbers: the first, then the one played longest ago",
         [](GameObject& s, GameObject& t) {
             // Both claim every even level. S takes 2 as the first listed, T takes 4 as it was not
             // played yet, and level 6 returns to S, last seen at 2 against 4 for T.
             return std::vector<SpecialPiece>{{&s, 2, 2}, {&t, 2, 2}};
         },
         {"A", "S", "B", "T", "C", "S", "A", "T"}},
    };
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.what);
        Selection sub;  // a world of its own per case
        sub.BuildLevelStack(sub.Templates({"A", "B", "C"}),
                            c.specials(sub.Template("S"), sub.Template("T")));
        EXPECT_EQ(sub.Sequence(static_cast<int>(c.expected.size())), c.expected);
    }
}

TEST(LevelSelectionRuns, AskingForLevelTenFirstRecordsEveryLevelBelowIt) {
    Names inOrder;
    {
        // This run ends with its scope; only the names are kept for the comparison.
        Selection s;
        s.BuildLevelStack(s.Templates({"A", "B", "C", "D"}));
        inOrder = s.Sequence(10);
    }
    Selection s;
    s.BuildLevelStack(s.Templates({"A", "B", "C", "D"}));
    GameObject* tenth = s.provider->Provide(10);
    ASSERT_NE(tenth, nullptr);
    // One question for level 10 has filled in levels 1 to 9 as well, since each choice depends on
    // what was played before it.
    EXPECT_EQ(s.provider->Map().size(), 10u);
    EXPECT_EQ(s.Name(s.provider->Provide(3)), "C");
    EXPECT_EQ(s.provider->Provide(10), tenth);
    EXPECT_EQ(s.Sequence(10), inOrder)
        << "the template of a level does not depend on the order of the questions";
}

TEST_F(LevelSelection, OrderedProgressionCyclesBeyondTheListAndIgnoresSpecials) {
    GameObject& s = Template("S");
    // The special claims every level from 2 on, so A at level 6 shows that specials are passed
    // over beyond the list. The last argument turns on the ordered progression.
    BuildLevelStack(Templates({"A", "B", "C", "D", "E"}), {{&s, 2, 1}}, true, true);
    EXPECT_EQ(Name(provider->Provide(6)), "A");
    EXPECT_EQ(Name(provider->Provide(7)), "B");
    // With five templates level 11 maps to (11 - 1) % 5 = 0, the first one.
    EXPECT_EQ(Name(provider->Provide(11)), "A");
    EXPECT_EQ(provider->Map().size(), 0u) << "nothing is recorded beyond the list";
    EXPECT_EQ(Name(provider->Provide(2)), "S") << "within the list, selection as usual";
}

TEST(LevelSelectionRuns, TwoRunsChooseTheSameAndTheSharedGeneratorIsUntouched) {
    Names first;
    {
        Selection s;
        s.BuildLevelStack(s.Templates({"A", "B", "C", "D", "E", "F"}));
        // The two runs seed the world's generator differently, yet must choose the same sixty
        // names. Together with the unchanged state this shows that the selection doesn't draw from
        // it.
        s.world.GetRandom().InitState(7);
        const Random::State before = s.world.GetRandom().GetState();
        first = s.Sequence(60);
        EXPECT_EQ(s.world.GetRandom().GetState(), before);
    }
    Selection again;
    again.BuildLevelStack(again.Templates({"A", "B", "C", "D", "E", "F"}));
    again.world.GetRandom().InitState(12345);
    EXPECT_EQ(again.Sequence(60), first);
}

TEST_F(LevelSelection, NothingToChooseAnswersNoTemplateAndTheLevelStaysEmpty) {
    BuildLevelStack({});
    EXPECT_EQ(provider->Provide(1), nullptr);
    // A number below the first level also answers null.
    EXPECT_EQ(provider->Provide(0), nullptr);
    world.Step(0.016f);  // level-init with nothing to generate
    EXPECT_EQ(generation->GetLevel(), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no level template for level 1"));
}

TEST_F(LevelSelection, ResetIsNotSupportedAndChangesNothing) {
    BuildLevelStack(Templates({"A", "B"}));
    provider->Provide(3);
    // Counted before the three calls that throw, to show that none of them drops a recorded
    // choice.
    const auto recorded = provider->Map().size();
    EXPECT_THROW(generation->ResetGeneration(), NotImplementedError);
    EXPECT_THROW(provider->GetSelector()->Selector()->Reset(), NotImplementedError);
    EXPECT_THROW(generator->ResetPosition(), NotImplementedError);
    EXPECT_EQ(provider->Map().size(), recorded);
}

}  // namespace
}  // namespace duorun
