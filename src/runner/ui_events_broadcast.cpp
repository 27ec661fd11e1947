#include "runner/ui_events_broadcast.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"

namespace duorun {
namespace {

// The class-wide state of the broadcast, once per world.
struct BroadcastState {
    std::vector<IEventReciever*> recievers;
    Vector2 referenceScreenCorelation{0, 0};
};

BroadcastState& State() {
    return World::Current()->Get<BroadcastState>();
}

}  // namespace

void UIEventsBroadcast::RegisterReciever(IEventReciever* reciever) {
    auto& list = State().recievers;
    if (reciever && std::find(list.begin(), list.end(), reciever) == list.end())
        list.push_back(reciever);
}

void UIEventsBroadcast::UnRegisterReciever(IEventReciever* reciever) {
    auto& list = State().recievers;
    if (auto it = std::find(list.begin(), list.end(), reciever); it != list.end()) list.erase(it);
}

const std::vector<IEventReciever*>& UIEventsBroadcast::Recievers() {
    return State().recievers;
}

Vector2 UIEventsBroadcast::ReferenceScreenCorelation() {
    World* world = World::Current();
    return world ? world->Get<BroadcastState>().referenceScreenCorelation : Vector2(0, 0);
}

void UIEventsBroadcast::OnEnable() {
    // Screen sizes are never below one pixel, so the factor is always a number.
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    State().referenceScreenCorelation = {refScreenResolution.x / width,
                                         refScreenResolution.y / height};
}

void UIEventsBroadcast::OnDrag(const PointerEventData& eventData) {
    // Walking backwards lets a receiver unregister itself during its call without making the
    // walk skip or repeat another.
    const auto& list = State().recievers;
    for (std::size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;
        list[i]->OnDrag(eventData);
    }
}

void UIEventsBroadcast::Reflect(Fields& f) {
    f("refScreenResolution", refScreenResolution);
}

DUORUN_REGISTER_COMPONENT(UIEventsBroadcast)

}  // namespace duorun
