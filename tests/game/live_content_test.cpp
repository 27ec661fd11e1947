// The watch of the content (`duorun --watch`), without a window: a changed file is loaded again
// at the next level start and that level is the edited one; a file that does not load keeps the
// game and its content as they were and puts its error line on the screen; fixed, it loads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/content_hash.h"
#include "game/live_content.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ui/text_label.h"
#include "level_content/level_generation_manager.h"
#include "level_flow/level_manager.h"

namespace duorun {
namespace {

namespace fs = std::filesystem;
using State = LevelManager::LevelStateType;

void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text;
    {
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
}

class Watched : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("duorun-watch-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(GameSession::DefaultDataDir(), dir / "data", fs::copy_options::recursive);
        LiveContent::Options options;
        options.session.dataDir = dir / "data";
        options.bot = RunnerBot::Skill::Good;
        options.watch = true;
        options.makeWorld = [this] {
            auto world = std::make_unique<World>();
            world->GetLog().SetSink(log);
            world->SetPreferences(
                std::make_unique<FilePreferences>(dir / "prefs.json", world->GetLog()));
            return world;
        };
        live = std::make_unique<LiveContent>(options);
    }
    void TearDown() override {
        live.reset();
        fs::remove_all(dir);
    }

    void Step() {
        if (live->Step(1.0f / 60.0f)) ++reloads;
    }

    // Plays until the level of number `level` waits on its ready screen; counts the worlds made.
    void PlayUntilReady(int level) {
        for (int i = 0; i < 60 * 120; ++i) {
            Step();
            const LevelManager* manager = LevelManager::Instance();
            if (manager && manager->Level() == level &&
                manager->LevelState() == State::NotPlaying && LevelGenerationManager::Instance() &&
                LevelGenerationManager::Instance()->GetLevel())
                return;
        }
        FAIL() << "level " << level << " never came";
    }

    std::string ObstacleNameOfTheLevel() const {
        GameObject* level = LevelGenerationManager::Instance()->GetLevel();
        Transform* obstacles = level ? level->GetTransform().Find("Obstacles") : nullptr;
        return obstacles ? obstacles->Child(0).GetGameObject().Name() : "";
    }

    fs::path dir;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    std::unique_ptr<LiveContent> live;
    int reloads = 0;
};

TEST_F(Watched, AnEditIsPlayedAtTheNextLevelAndABadFileKeepsTheGameWithItsErrorOnScreen) {
    PlayUntilReady(1);
    // An edit while level 1 waits on its ready screen, its start already looked at: level 1 is
    // played as it is, and level 2 is the edited one.
    Step();
    Replace(dir / "data" / "levels" / "level_02.json", "\"ObstacleSlot0\"", "\"EditedSlot\"");
    for (int i = 0; i < 5; ++i) Step();
    ASSERT_EQ(LevelManager::Instance()->LevelState(), State::NotPlaying);
    EXPECT_EQ(reloads, 0);
    PlayUntilReady(2);
    // the reload happens on the first frame the new level waits, before it is stepped
    Step();
    EXPECT_EQ(reloads, 1);
    ASSERT_EQ(live->Reloaded().size(), 1u);
    EXPECT_EQ(live->Reloaded()[0].filename(), "level_02.json");
    EXPECT_EQ(ObstacleNameOfTheLevel(), "EditedSlot");
    EXPECT_EQ(LevelManager::Instance()->Level(), 2) << "the stored level carried over";
    EXPECT_TRUE(live->ErrorLine().empty());

    // A broken file while level 2 is played: level 3 starts from the content as it was.
    World* before = &live->GetWorld();
    Replace(dir / "data" / "levels" / "level_03.json", "{\"templates\"", "{\"templates\" oops");
    PlayUntilReady(3);
    Step();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(&live->GetWorld(), before) << "the same game goes on";
    EXPECT_NE(live->ErrorLine().find("level_03.json"), std::string::npos) << live->ErrorLine();
    bool shown = false;
    for (TextLabel* label : live->GetWorld().FindObjectsOfType<TextLabel>())
        shown = shown || label->Text() == WrapLine(live->ErrorLine(), 40);
    EXPECT_TRUE(shown) << "the error line is on the screen";
    EXPECT_EQ(ObstacleNameOfTheLevel(), "ObstacleSlot0") << "level 3 as it was";

    // Fixed: loaded at the next level start, the error gone.
    Replace(dir / "data" / "levels" / "level_03.json", "{\"templates\" oops", "{\"templates\"");
    PlayUntilReady(4);
    Step();
    EXPECT_EQ(reloads, 2);
    EXPECT_TRUE(live->ErrorLine().empty());
    EXPECT_EQ(LevelManager::Instance()->Level(), 4);
}

TEST(WrapLine, BreaksAtSpacesAndSlashesWithinTheWidth) {
    EXPECT_EQ(WrapLine("/data/levels/level_03.json: not JSON", 20),
              "/data/levels/\nlevel_03.json: not \nJSON");
    EXPECT_EQ(WrapLine("short", 20), "short");
    EXPECT_EQ(WrapLine("abcdefghij", 4), "abcd\nefgh\nij");
}

TEST(ContentHash, ChangesWithAnyFileAndTheWatchNamesIt) {
    const fs::path dir = fs::temp_directory_path() / ("duorun-hash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "levels");
    std::ofstream(dir / "levels" / "a.json") << "{}";
    std::ofstream(dir / "b.json") << "{}";
    ContentWatch watch(dir);
    const auto first = ContentHash(dir);
    EXPECT_EQ(ContentHash(dir), first);
    EXPECT_TRUE(watch.Changed().empty());
    std::ofstream(dir / "levels" / "a.json") << "{ }";
    EXPECT_NE(ContentHash(dir), first);
    ASSERT_EQ(watch.Changed().size(), 1u);
    EXPECT_EQ(watch.Changed()[0], dir / "levels" / "a.json");
    watch.Seen();
    fs::rename(dir / "b.json", dir / "c.json");
    EXPECT_EQ(watch.Changed().size(), 2u) << "one gone, one new";
    std::uint64_t read = 0;
    EXPECT_TRUE(ReadHashText(HashText(first), read));
    EXPECT_EQ(read, first);
    EXPECT_FALSE(ReadHashText("12345", read));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace duorun
