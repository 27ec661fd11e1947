/*
 * Runs the added passes once per frame and matches clicks to the buttons they draw. Clicks gather
 * in clicks_ between runs; RunPasses moves them to current_, adds a mouse press, and Button takes
 * them from there while filling drawn_. Clicks that no button takes are dropped when the run ends.
 */
#include "host/ui/immediate_gui.h"

#include <algorithm>

#include "host/core/world.h"
#include "host/ui/screen_input.h"

namespace duorun {

ImmediateGui::ImmediateGui(World& world) : world_(world) {
    world.AddFrameHook(FramePhase::AfterUpdate, this, [this] { RunPasses(); });
}

ImmediateGui::~ImmediateGui() {
    world_.RemoveFrameHooks(this);
}

ImmediateGui& ImmediateGui::Of(World& world) {
    return world.Get<ImmediateGui>();
}

void ImmediateGui::AddPass(const void* key, std::function<void()> pass) {
    passes_.emplace_back(key, std::move(pass));
}

void ImmediateGui::RemovePass(const void* key) {
    // Only emptied, since erasing here would shift the entries under RunPasses when a pass calls
    // this.
    for (auto& entry : passes_)
        if (entry.first == key) entry.second = nullptr;
}

bool ImmediateGui::Button(GuiRect rect, std::string_view label) {
    drawn_.push_back({rect, std::string(label)});
    const auto hit = std::find_if(current_.begin(), current_.end(),
                                  [&](const Vector2& p) { return rect.Contains(p); });
    if (hit == current_.end()) return false;
    current_.erase(hit);
    return true;
}

void ImmediateGui::RunPasses() {
    current_ = std::move(clicks_);
    clicks_.clear();
    // The mouse reports from the bottom-left corner.
    const InputState& input = world_.Get<InputState>();
    if (input.MouseButtonDown(0)) {
        const Vector2 mouse = input.MousePosition();
        // On a screen 600 pixels high, a mouse y of 590 becomes 10 from the top.
        current_.push_back({mouse.x, static_cast<float>(Screen::Height()) - mouse.y});
    }
    drawn_.clear();
    // Passes removed meanwhile are left empty and dropped afterwards.
    for (std::size_t i = 0; i < passes_.size(); ++i) {
        if (!passes_[i].second) continue;
        // A copy, because the pass may remove itself or add others, which would destroy or move
        // the stored function while it runs.
        const std::function<void()> pass = passes_[i].second;
        pass();
    }
    passes_.erase(
        std::remove_if(passes_.begin(), passes_.end(), [](const auto& e) { return !e.second; }),
        passes_.end());
    current_.clear();
}

}  // namespace duorun
