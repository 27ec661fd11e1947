// UIPanelBehaviour: the base of the game's UI panels. Panels join one registry per world when
// Register is called (the UI state controller registers the panels it finds under it) and
// leave it when they are destroyed; the controller finds a panel by type with TryGetPanel.
#pragma once

#include <vector>

#include "host/core/behaviour.h"

namespace duorun {

class UIPanelBehaviour : public Behaviour {
public:
    // The registered panels, in the order they joined: a copy, so changing it changes
    // nothing.
    static std::vector<UIPanelBehaviour*> UIPanels();
    // Adds this panel to the registry unless it is there already.
    void Register();

protected:
    UIPanelBehaviour() = default;
    // Leaves the registry. A panel type that overrides it calls this one too.
    void OnDestroy() override;
};

}  // namespace duorun
