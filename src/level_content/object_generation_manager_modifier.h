// ObjectGenerationManagerModifier: generates one given template through the manager, and clears
// that one instance again. StartObjectGenerationManagerModifier makes its template the first
// collected instance; FinishObjectGenerationManagerModifier places its template and stops the
// endless generation on its object.
#pragma once

#include "host/core/ref.h"
#include "level_content/generation_manager_modifier.h"

namespace duorun {

class GameObject;
class Object;

class ObjectGenerationManagerModifier : public GenerationManagerModifier, public IGenerator {
public:
    // The template generated through the manager.
    void Generate() override;
    // The generated instance cleared through the manager.
    virtual void Clear();

    Object* GeneratedObject() const { return _generatedObject.Get(); }
    void SetTemplate(GameObject* value) { _template = value; }

    void Reflect(Fields& fields) override;

protected:
    // the template / absent when not set
    Ref<GameObject> _template;
    // the instance generated last / absent
    Ref<Object> _generatedObject;
};

class StartObjectGenerationManagerModifier : public ObjectGenerationManagerModifier {
public:
    // Unsubscribes itself first when it generates automatically.
    void Generate() override;

    void Reflect(Fields& fields) override;

protected:
    // Subscribes Generate to the manager's first OnBeforeGenerate, when automatic.
    void OnCreate() override;

private:
    bool _generateAutomatically = true;
};

class FinishObjectGenerationManagerModifier : public ObjectGenerationManagerModifier {
public:
    // Places the finish object; then, when asked to, disables the endless modifier on its
    // object.
    void Generate() override;

    void Reflect(Fields& fields) override;

private:
    bool _stopEndlessGeneration = true;
};

}  // namespace duorun
