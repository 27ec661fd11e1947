#include "ui/ui_panel_behaviour.h"

#include <algorithm>

#include "host/core/ref.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// The panel registry of one world, in registration order.
struct PanelRegistry {
    std::vector<Ref<UIPanelBehaviour>> panels;
};

}  // namespace

std::vector<UIPanelBehaviour*> UIPanelBehaviour::UIPanels() {
    std::vector<UIPanelBehaviour*> out;
    World* world = World::Current();
    if (!world) return out;
    for (const Ref<UIPanelBehaviour>& p : world->Get<PanelRegistry>().panels)
        if (UIPanelBehaviour* panel = p.Get()) out.push_back(panel);
    return out;
}

void UIPanelBehaviour::Register() {
    auto& panels = GetWorld().Get<PanelRegistry>().panels;
    const Ref<UIPanelBehaviour> self(this);
    if (std::find(panels.begin(), panels.end(), self) == panels.end()) panels.push_back(self);
}

void UIPanelBehaviour::OnDestroy() {
    auto& panels = GetWorld().Get<PanelRegistry>().panels;
    const Ref<UIPanelBehaviour> self(this);
    // Entries of panels gone without their hook (a world torn down) are dropped on the way.
    std::erase_if(panels, [&](const Ref<UIPanelBehaviour>& p) { return p == self || !p; });
}

}  // namespace duorun
