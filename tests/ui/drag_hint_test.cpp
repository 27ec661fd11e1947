// The first-time drag hint on its own: without a hand to move, and the distance that counts as
// steering.
#include <gtest/gtest.h>

#include "input/input_manager.h"
#include "input/input_panel.h"
#include "screens_fixture.h"
#include "ui/drag_hint.h"

namespace duorun {
namespace {

class DragHintTest : public ScreensWorld {
protected:
    DragHintTest() {
        panel = &Make<InputPanel>("Input");
        Make<InputManager>("InputManager");
        group = &Make<CanvasGroup>("Hint");
        hint = &Make<DragHint>("DragHint", [&](DragHint& h) {
            h.group = group;
            h.steerInches = 0.5f;
        });
        world.Step(kFrame);  // the level manager's first frame: the start screen of level 1
    }
    InputPanel* panel = nullptr;
    CanvasGroup* group = nullptr;
    DragHint* hint = nullptr;
};

TEST_F(DragHintTest, WithoutAHandTheHintStillShowsAndHides) {
    EXPECT_TRUE(hint->Showing());
    Seconds(0.4f);
    EXPECT_EQ(group->Alpha(), 1.0f);
    levels->GoToLevelImmediate(2);
    EXPECT_FALSE(hint->Showing());
}

TEST_F(DragHintTest, ItStaysWhileTheFirstLevelIsPlayedAndGoesWithItsEndScreen) {
    levels->StartLevel();
    EXPECT_TRUE(hint->Showing());
    levels->LoseLevel();
    EXPECT_FALSE(hint->Showing());
}

TEST_F(DragHintTest, ADragOfExactlyTheSteeringDistanceCounts) {
    levels->StartLevel();
    // The sideways parts add up by size, not by sign: 0.25 stays below the 0.5 of steerInches, and
    // 0.25 back the other way reaches exactly 0.5. A signed sum would be 0 here.
    panel->OnInputMove.Raise(Vector2(-0.25f, 3.0f));
    EXPECT_TRUE(hint->Showing()) << "only sideways movement counts, and not yet enough";
    panel->OnInputMove.Raise(Vector2(0.25f, 0.0f));
    EXPECT_FALSE(hint->Showing());
    EXPECT_TRUE(DragHint::Steered(world));
}

TEST_F(DragHintTest, DisablingTheHintHidesIt) {
    levels->StartLevel();
    ASSERT_TRUE(hint->Showing());
    hint->SetEnabled(false);
    EXPECT_FALSE(hint->Showing());
    Seconds(0.4f);
    EXPECT_EQ(group->Alpha(), 0.0f);
}

}  // namespace
}  // namespace duorun
