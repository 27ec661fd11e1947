// UiNarrator: tells what the screens show, as it happens: every screen change (the level state
// the UI state controller was told of, and the groups of the screen it brings up) and every
// change of a label's text under the controller. It looks at the world after every frame; the
// labels it writes on first sight are taken as they are, only changes are told.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/core/ref.h"

namespace duorun {

class World;
class LevelManager;
class TextLabel;
class UIStateController;

class UiNarrator {
public:
    using Sink = std::function<void(const std::string& line)>;

    UiNarrator(World& world, Sink sink);
    ~UiNarrator();
    UiNarrator(const UiNarrator&) = delete;
    UiNarrator& operator=(const UiNarrator&) = delete;

    // Looks at the world once; call after every Step.
    void AfterStep();

private:
    struct Watched {
        Ref<TextLabel> label;
        std::string text;
    };

    void Say(const std::string& line);
    void OnScreenChange(int state);
    void Unsubscribe();

    World& world_;
    Sink sink_;
    // the manager whose state changes are told / empty until it is there
    Ref<LevelManager> levels_;
    // the controller whose labels are watched / empty until it is there
    Ref<UIStateController> controller_;
    std::vector<Watched> labels_;
};

}  // namespace duorun
