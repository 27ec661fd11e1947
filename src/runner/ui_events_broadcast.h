// UIEventsBroadcast: the full-screen panel that hears the finger's drags and hands every drag
// step to the registered receivers (the runner while it rides, the finish body after it).
#pragma once

#include <vector>

#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/ui/pointer_events.h"

namespace duorun {

// A receiver of drag events. Receivers use the pointer's movement since the previous drag
// event, `delta`, in screen pixels.
class IEventReciever {
public:
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;

protected:
    virtual ~IEventReciever() = default;
};

class UIEventsBroadcast : public Behaviour,
                          public IBeginDragHandler,
                          public IDragHandler,
                          public IEndDragHandler {
public:
    // The reference screen size in pixels; set in the editor.
    Vector2 refScreenResolution{1080, 1920};

    // Appends the receiver unless it is already registered.
    static void RegisterReciever(IEventReciever* reciever);
    // Removes the receiver if it is registered.
    static void UnRegisterReciever(IEventReciever* reciever);
    // Registered receivers, in registration order.
    static const std::vector<IEventReciever*>& Recievers();
    // Reference size over the actual screen size, per axis; (0, 0) until a panel is enabled.
    static Vector2 ReferenceScreenCorelation();

    // Forwards the step to every receiver, the last registered first.
    void OnDrag(const PointerEventData& eventData) override;
    // Begin and end of a drag are not forwarded.
    void OnBeginDrag(const PointerEventData&) override {}
    void OnEndDrag(const PointerEventData&) override {}

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
};

}  // namespace duorun
