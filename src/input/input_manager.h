// InputManager: the scene singleton through which any object subscribes to the input panel's
// events without holding the panel.
//
//   InputManager::Instance()->OnInputStart().Add(this, &StartPanel::OnInputStart);
//   InputManager::Instance()->OnInputStart().Remove(this, &StartPanel::OnInputStart);
//
// Each event accessor forwards to the panel's event of the same name, looking the panel up
// first if needed (see InputPanel()); with no panel, adding adds nothing and removing does
// nothing.
#pragma once

#include "host/core/content_event.h"
#include "host/core/ref.h"
#include "input/input_panel.h"
#include "level_flow/behaviour_singleton.h"

namespace duorun {

class InputManager;

// Forwards subscriptions to one event of the manager's panel.
template <class... Args>
class InputPanelEvent {
public:
    using Member = ContentEvent<Args...> duorun::InputPanel::*;

    InputPanelEvent(InputManager& manager, Member member) : manager_(&manager), member_(member) {}

    template <class T, class Method>
    void Add(T* subscriber, Method method) {
        if (ContentEvent<Args...>* e = Target()) e->Add(subscriber, method);
    }
    template <class T, class Method>
    bool Remove(T* subscriber, Method method) {
        ContentEvent<Args...>* e = Target();
        return e && e->Remove(subscriber, method);
    }
    template <class F>
    void Add(const void* key, F&& callable, const Object* owner = nullptr) {
        if (ContentEvent<Args...>* e = Target()) e->Add(key, std::forward<F>(callable), owner);
    }
    bool Remove(const void* key) {
        ContentEvent<Args...>* e = Target();
        return e && e->Remove(key);
    }

private:
    ContentEvent<Args...>* Target();

    InputManager* manager_;
    Member member_;
};

class InputManager : public BehaviourSingleton<InputManager> {
public:
    // The panel; when none is set or its object is gone, the first InputPanel on an active
    // object in the loaded scenes is looked up and kept first. Null when there is none.
    duorun::InputPanel* InputPanel();
    // What the editor sets: the panel whose events the manager exposes.
    void SetInputPanel(duorun::InputPanel* panel) { _inputPanel = panel; }
    // True between the panel's input start and input end.
    bool HasInputStarted() const { return _hasInputStarted; }

    InputPanelEvent<Vector2> OnTap() { return {*this, &duorun::InputPanel::OnTap}; }
    InputPanelEvent<Vector2> OnInputStart() { return {*this, &duorun::InputPanel::OnInputStart}; }
    InputPanelEvent<Vector2> OnInputEnd() { return {*this, &duorun::InputPanel::OnInputEnd}; }
    InputPanelEvent<Vector2> OnInputMove() { return {*this, &duorun::InputPanel::OnInputMove}; }
    InputPanelEvent<Vector2> OnInputMovePosition() {
        return {*this, &duorun::InputPanel::OnInputMovePosition};
    }
    InputPanelEvent<Vector2> OnSwipeCompleteWithPointerUp() {
        return {*this, &duorun::InputPanel::OnSwipeCompleteWithPointerUp};
    }
    InputPanelEvent<Vector2, SwipeDirection> OnSwipe() {
        return {*this, &duorun::InputPanel::OnSwipe};
    }

    // Fields: _inputPanel.
    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPanelInputStart(Vector2 position);
    void OnPanelInputEnd(Vector2 position);

    // the panel whose events are exposed / empty until set or found
    Ref<duorun::InputPanel> _inputPanel;
    bool _hasInputStarted = false;
};

template <class... Args>
ContentEvent<Args...>* InputPanelEvent<Args...>::Target() {
    duorun::InputPanel* panel = manager_->InputPanel();
    return panel ? &(panel->*member_) : nullptr;
}

}  // namespace duorun
