/*
 * Tests the developer tools: the long-press switch for the log console, the console itself, the
 * icon capture tool and the string helpers. The first three run in a real World whose clock moves
 * only when a test calls Step, so holds and timed runs are counted in steps of a tenth of a
 * second. Pointer events, clicks and the end-of-rendering event are raised by hand, and the
 * results are read from active flags, label text and the list of buttons. The string helpers need
 * no world and are checked from tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dev_tools/debug_console_activation.h"
#include "dev_tools/icon_creater.h"
#include "dev_tools/string_extensions.h"
#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/render/camera_rendering.h"
#include "host/ui/immediate_gui.h"
#include "host/ui/log_console.h"
#include "host/ui/text_label.h"

namespace duorun {
namespace {

// ---- the console switch -------------------------------------------------------------------

class ConsoleSwitch : public ::testing::Test {
protected:
    // The console starts hidden, and the switch sits on an object of its own that stays active;
    // the console's object could not receive steps while it is off.
    ConsoleSwitch() {
        GameObject& consoleObject = world.CreateObject("Console");
        console = &consoleObject.AddComponent<LogConsole>();
        consoleObject.SetActive(false);
        toggle = &world.CreateObject("Switch").AddComponent<DebugConsoleActivation>();
        toggle->debugLogManager = console;
    }
    // A finger held for `seconds` (in tenths of a second of real time), then lifted.
    void Hold(int tenths) {
        toggle->OnPointerDown({});
        for (int i = 0; i < tenths; ++i) world.Step(0.1f);
        toggle->OnPointerUp({});
    }
    bool Shown() const { return console->GetGameObject().ActiveSelf(); }

    World world;
    LogConsole* console = nullptr;
    DebugConsoleActivation* toggle = nullptr;
};

TEST_F(ConsoleSwitch, AHoldOfFourSecondsOfRealTimeTogglesTheConsoleOnce) {
    // 39 steps of 0.1 s make 3.9 s, just short of the four seconds; 40 steps reach them.
    Hold(39);
    EXPECT_FALSE(Shown());
    Hold(40);
    EXPECT_TRUE(Shown());
    // Lifting the finger afterwards, or staying on, changes nothing more.
    for (int i = 0; i < 50; ++i) world.Step(0.1f);
    // A second lift without a press in between must be harmless too.
    toggle->OnPointerUp({});
    EXPECT_TRUE(Shown());
    Hold(40);
    EXPECT_FALSE(Shown());
}

TEST_F(ConsoleSwitch, AFrozenGameDoesNotStopTheHold) {
    // With a time scale of 0 game time stands still, so the hold can only complete if it is
    // measured in unscaled time.
    world.GetTime().SetTimeScale(0.0f);
    Hold(40);
    EXPECT_TRUE(Shown());
}

TEST(LogConsoleTest, KeepsTheLatestLinesAndShowsThemWhileActive) {
    World world;
    GameObject& o = world.CreateObject("Console");
    auto& label = o.AddComponent<TextLabel>();
    auto& console = o.AddComponent<LogConsole>();
    console.maxLines = 2;
    o.SetActive(false);
    world.GetLog().Info("one");
    world.GetLog().Warning("two");
    world.GetLog().Error("three");
    // With room for two lines, "one" was pushed out by "three". Lines are collected even while the
    // console's object is inactive, and the level is written in front of warnings and errors but
    // not of info lines.
    EXPECT_EQ(console.Lines(), (std::deque<std::string>{"warning: two", "error: three"}));
    EXPECT_EQ(label.Text(), "");
    // Activation writes the lines collected so far into the label; from then on each new line
    // updates it at once.
    o.SetActive(true);
    EXPECT_EQ(label.Text(), "warning: two\nerror: three");
    world.GetLog().Info("four");
    EXPECT_EQ(label.Text(), "error: three\nfour");
}

TEST(LogConsoleTest, AGoneConsoleHearsNothingMore) {
    World world;
    GameObject& o = world.CreateObject("Console");
    o.AddComponent<LogConsole>();
    world.GetLog().Info("kept");
    world.Destroy(o);
    // The step lets the destruction take effect before the next message is logged.
    world.Step(0.1f);
    // Under the address sanitizer a listener left behind would be a use after free here.
    world.GetLog().Info("after");
    SUCCEED();
}

// ---- the icon tool ------------------------------------------------------------------------

class IconTool : public ::testing::Test {
protected:
    IconTool() {
        for (const char* name : {"a", "b", "c"}) items.push_back(&world.CreateObject(name));
        tool = &world.CreateObject("Tool").AddComponent<IconCreater>();
        for (GameObject* item : items) tool->items.push_back(item);
        // Buttons exist only after a frame has drawn them, so one step is run before any test
        // looks for them or clicks.
        world.Step(0.1f);
    }
    void Click(float x, float y) {
        // The click is only recorded here; the step after it draws the buttons again and lets the
        // one under the point react.
        ImmediateGui::Of(world).Click({x, y});
        world.Step(0.1f);
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        // Of takes a World that is not const, hence the cast; the list is only read.
        for (const auto& b : ImmediateGui::Of(const_cast<World&>(world)).Buttons())
            labels.push_back(b.label);
        return labels;
    }
    // Gives the index of the one active item, -1 when none is active and -2 when several are. With
    // all three active the value goes -1, 0, -2 and then stays -2, so it can never pass for an
    // index.
    int Shown() const {
        int shown = -1;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->ActiveSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }

    World world;
    std::vector<GameObject*> items;
    IconCreater* tool = nullptr;
};

TEST_F(IconTool, NextObjectCyclesThroughTheItemsAndBackToTheFirst) {
    // Two columns of two buttons in the top left corner.
    std::vector<std::string> placed;
    for (const auto& b : ImmediateGui::Of(world).Buttons())
        placed.push_back(b.label + " " + std::to_string(static_cast<int>(b.rect.x)) + "," +
                         std::to_string(static_cast<int>(b.rect.y)));
    EXPECT_EQ(placed,
              (std::vector<std::string>{"Capture ScreenShot 10,10", "Next object 10,60",
                                        "Start automatic 180,10", "Clear target folder 180,60"}));
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        // The point (20, 70) lies on "Next object", whose corner is at (10, 60).
        Click(20, 70);
        shown.push_back(Shown());
    }
    // The tool starts at item 0, so the first click shows item 1 and the third wraps round to 0.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0}));
    // A click beside every button, or on the capture button, changes nothing.
    Click(500, 500);
    Click(20, 20);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(tool->ind, 0);
}

TEST_F(IconTool, TheAutomaticRunShowsEachItemForASecondWithoutButtons) {
    // The point (190, 20) lies on "Start automatic", whose corner is at (180, 10).
    Click(190, 20);
    EXPECT_TRUE(tool->isAutomatic);
    EXPECT_EQ(Shown(), 0);
    world.Step(0.1f);
    EXPECT_TRUE(Labels().empty());
    // With the step above this makes 1.1 s since the click's frame, enough for item 0 to have had
    // its second.
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_EQ(Shown(), 1);
    // Clicks meanwhile reach no button.
    Click(20, 70);
    EXPECT_EQ(Shown(), 1);
    // Three items take three seconds in all; by the end of this loop 4.2 s have passed, so the run
    // is over, the last item stays shown and the four buttons are back.
    for (int i = 0; i < 30; ++i) world.Step(0.1f);
    EXPECT_FALSE(tool->isAutomatic);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(Labels().size(), 4u);
}

TEST_F(IconTool, EndOfRenderingClearsTheCaptureFlagUntilTheToolIsDisabled) {
    tool->toCaptureScreen = true;
    CameraRendering::Of(world).OnEndCameraRendering.Raise();
    EXPECT_FALSE(tool->toCaptureScreen);
    // Disabling the tool must also end its subscription to the event, or the second Raise would
    // clear the flag again.
    tool->SetEnabled(false);
    tool->toCaptureScreen = true;
    CameraRendering::Of(world).OnEndCameraRendering.Raise();
    EXPECT_TRUE(tool->toCaptureScreen);
    world.Step(0.1f);
    EXPECT_TRUE(Labels().empty());
}

TEST(IconToolStart, AutomaticOnStartRunsBeforeTheFirstFrame) {
    World world;
    GameObject& item = world.CreateObject("only");
    item.SetActive(false);
    auto& tool = world.CreateObject("Tool").AddComponent<IconCreater>();
    // The fields are set after AddComponent, which works because the tool reads them in the first
    // step and not when it is added.
    tool.items.push_back(&item);
    tool.automaticOnStart = true;
    world.Step(0.1f);
    EXPECT_TRUE(tool.isAutomatic);
    EXPECT_TRUE(item.ActiveSelf());
}

// ---- string utilities ---------------------------------------------------------------------

TEST(StringExtensionsTest, TheWorkedExamples) {
    using S = StringExtensions;
    struct Case {
        std::string got;
        std::string want;
    };
    // The number in ToTaggedDisplayValue is how many characters to cut from the end: 3 takes "ent"
    // off "HealthComponent", leaving "Health Compon", and 0 cuts nothing. Without it the tag is
    // cut, but only if the text ends with it, so "HealthBar" stays whole. Replace joins the
    // non-empty pieces between separators, so ",a," gives "a" with no dashes. ToTitleCase leaves
    // words in full capitals alone. The literal after "\x01" is split because the hex escape would
    // otherwise swallow the "b".
    const Case cases[] = {
        {S::ToDisplayValue("GradientBackground"), "Gradient Background"},
        {S::ToDisplayValue("ABC"), "A B C"},
        {S::ToDisplayValue("Not Set"), "Not Set"},
        {S::ToDisplayValue("a"), "a"},
        {S::ToDisplayValue(""), ""},
        {S::ToTaggedDisplayValue("HealthComponent", "Component"), "[Component] Health"},
        {S::ToTaggedDisplayValue("HealthBar", "Component"), "[Component] Health Bar"},
        {S::ToTaggedDisplayValue("HealthComponent", "Component", 3), "[Component] Health Compon"},
        {S::ToTitleCaseUnmodified("hello  wORLD"), "Hello  WORLD"},
        {S::ToTitleCaseUnmodified(" x"), " X"},
        {S::ToTitleCase("hello wORLD NASA"), "Hello World NASA"},
        {S::ToTitleCase("two  spaces "), "Two  Spaces "},
        {S::ToTaggedDisplayValue("Component", "Component"), "[Component] "},
        {S::ToTaggedDisplayValue("HealthComponent", "Component", 0),
         "[Component] Health Component"},
        {S::Replace("ab,,cd", std::vector<std::string>{","}, "-"), "ab-cd"},
        {S::Replace("a,,b", std::vector<std::string>{","}, "-"), "a-b"},
        {S::Replace("a, b;c", std::vector<std::string>{", ", ";"}, "+"), "a+b+c"},
        {S::Replace(",a,", std::vector<char>{','}, "-"), "a"},
        {S::ToValidClassName("My Class(1)"), "MyClass1"},
        {S::ToValidFileName("level: 1/2?"), "level 12"},
        {S::ToValidFileName(""), ""},
        // control characters go, up to the unit separator; a space stays
        {S::ToValidFileName("a\x1f\x01"
                            "b c"),
         "ab c"},
        {S::SetColor("Hi", Color(1, 0, 0, 1)), "<color=FF0000FF>Hi</color>"},
        {S::SetColor("Hi", "#00ff00"), "<color=#00ff00>Hi</color>"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Letters beyond ASCII are letters, with their case, and a character is a code point: nothing
// is cut or changed inside a multi-byte character, and bytes that are not UTF-8 pass through.
TEST(StringExtensionsTest, TextIsReadAsCodePoints) {
    using S = StringExtensions;
    struct Case {
        std::string got;
        std::string want;
    };
    const Case cases[] = {
        {S::ToDisplayValue("m\u00c4h"), "m \u00c4h"},
        {S::ToDisplayValue("\u00c9lanVital"), "\u00c9lan Vital"},
        {S::ToDisplayValue("\u00fcber\u0394elta\u0416uk"), "\u00fcber \u0394elta \u0416uk"},
        {S::ToDisplayValue("\u00e4\u00f6\u00fc"), "\u00e4\u00f6\u00fc"},
        {S::ToDisplayValue("a\xff\xc3"
                           "B"),
         "a\xff\xc3 B"},
        {S::ToTitleCase("\u00e9lan vital"), "\u00c9lan Vital"},
        {S::ToTitleCase("\u00c9COLE \u00f6L"), "\u00c9COLE \u00d6l"},
        {S::ToTitleCase("stra\u00dfe \u0441\u0422\u0420\u041e\u041a\u0410"),
         "Stra\u00dfe \u0421\u0442\u0440\u043e\u043a\u0430"},
        {S::ToTitleCase("\u03b1\u0392\u0393 \u00ff"), "\u0391\u03b2\u03b3 \u0178"},
        {S::ToTitleCase("a\u00a0b\u2003c"), "A\u00a0B\u2003C"},
        {S::ToTitleCase("\xff\xfe x"), "\xff\xfe X"},
        {S::ToTitleCaseUnmodified("\u00e9lan  \u00e0 vITAL"), "\u00c9lan  \u00c0 VITAL"},
        {S::ToTitleCaseUnmodified("\u0142\u00f3d\u017a"), "\u0141\u00f3d\u017a"},
        {S::ToTaggedDisplayValue("Gr\u00fc\u00dfeTag", "Tag", 2), "[Tag] Gr\u00fc\u00dfe T"},
        {S::ToTaggedDisplayValue("Gr\u00fc\u00dfe\u00c4\u00c4", "\u00c4\u00c4"),
         "[\u00c4\u00c4] Gr\u00fc\u00dfe"},
        {S::ToTaggedDisplayValue("ab\u00e9\u00e9", "\u00e9", 3), "[\u00e9] a"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace duorun
