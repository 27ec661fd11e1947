// SceneObjectProvider and SceneObjectSelector: the provider base for scene-object templates
// and its selector. DefaultProvider is the concrete one.
#pragma once

#include "level_content/provider_base.h"
#include "level_content/selector_base.h"

namespace duorun {

class GameObject;
class SceneObjectProvider;

class SceneObjectSelector : public SelectorBase<SceneObjectProvider, GameObject*, GameObject*> {};

class SceneObjectProvider
    : public SelectingProvider<SceneObjectProvider, SceneObjectSelector, GameObject*> {};

}  // namespace duorun
