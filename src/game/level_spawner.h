// LevelSpawner: the game scene's keeper of the level content. On every level-init it makes
// a fresh copy of the level template (so each level brings a fresh runner), and on
// level-complete it clears the copy; after a loss the score goes back to 0.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"

namespace duorun {

class GameObject;

class LevelSpawner : public Behaviour {
public:
    // The level's template; set in content.
    Ref<GameObject> levelTemplate;

    // The copy of the current level / null between levels.
    GameObject* CurrentLevel() const { return current_.Get(); }

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleLevelInit();
    void HandleLevelComplete();

    Ref<GameObject> current_;
};

}  // namespace duorun
