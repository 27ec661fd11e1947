// GenerationManagerBase: the behaviour that other code talks to. It asks its provider for the
// next template and hands it to its generator, raising OnBeforeGenerate before and OnGenerate
// after. TSelf is the concrete manager; TData and TResult are pointer types.
#pragma once

#include <string>
#include <type_traits>

#include "effects/delayed_actions_collection.h"
#include "host/core/behaviour.h"
#include "host/core/event.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/ref.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "level_content/generation_contracts.h"
#include "level_content/not_implemented_error.h"

namespace duorun {

template <class TSelf, class TProvider, class TGenerator, class TGenerationData,
          class TGenerationResult>
class GenerationManagerBase : public Behaviour, public IGenerationManager {
    static_assert(std::is_pointer_v<TGenerationData> && std::is_pointer_v<TGenerationResult>);

public:
    // Raised with the result at the end of Generate() and Generate(host object).
    Event<TGenerationResult> OnGenerate;

    Event<>& OnBeforeGenerate() final { return onBeforeGenerate_; }

    TProvider* Provider() const { return provider.Get(); }
    void SetProvider(TProvider* value) { provider = value; }
    TGenerator* Generator() const { return generator.Get(); }

    void Generate() override {
        if (!onBeforeGenerate_.Empty()) onBeforeGenerate_.Raise();
        TGenerationResult result = InlineGenerate();
        if (!OnGenerate.Empty()) OnGenerate.Raise(result);
    }
    void Generate(int quantity) override {
        for (int i = 0; i < quantity; ++i) Generate();
    }
    Object* Generate(Object* data) override {
        if (!onBeforeGenerate_.Empty()) onBeforeGenerate_.Raise();
        TGenerationResult result = InlineGenerate(data);
        if (!OnGenerate.Empty()) OnGenerate.Raise(result);
        return result;
    }
    Collector* BaseCollector() const override {
        TGenerator* g = generator.Get();
        return g ? g->BaseCollector() : nullptr;
    }
    void Clear() final {
        if (TGenerator* g = RequireGenerator()) g->Clear();
    }
    void Clear(float seconds) final {
        StartRoutine(DelayedActionsCollection::InvokeAfter(seconds, [this] { Clear(); }));
    }
    void Clear(Object* object) final {
        if (TGenerator* g = RequireGenerator()) g->Clear(object);
    }
    GameObject& Self() const final { return GetGameObject(); }

    void Reflect(Fields& f) override { f("provider", provider); }

protected:
    virtual TGenerationResult InlineGenerate() {
        TGenerator* g = RequireGenerator();
        TProvider* p = RequireProvider();
        if (!g || !p) return nullptr;
        return g->Generate(p->Provide());
    }
    // Generates from `data` taken as the generation data; an absent object is passed on as
    // absent. Throws GenerationTypeError when it is of another type.
    virtual TGenerationResult InlineGenerate(Object* data) {
        using Data = std::remove_pointer_t<TGenerationData>;
        Data* typed = dynamic_cast<Data*>(data);
        if (data && !typed)
            throw GenerationTypeError(std::string(TypeName()) +
                                      ": Generate was given an object of another type");
        TGenerator* g = RequireGenerator();
        if (!g) return nullptr;
        return g->Generate(typed);
    }

    // Finds the generator: the first of its type on this object or its active descendants.
    void OnCreate() override {
        generator = GetGameObject().template GetComponentInChildren<TGenerator>();
    }

    TGenerator* RequireGenerator() const {
        TGenerator* g = generator.Get();
        if (!g)
            GetWorld().GetLog().Error(std::string(TypeName()) + ": no generator found on " +
                                      GetGameObject().Name());
        return g;
    }
    TProvider* RequireProvider() const {
        TProvider* p = provider.Get();
        if (!p)
            GetWorld().GetLog().Error(std::string(TypeName()) + ": no provider is set on " +
                                      GetGameObject().Name());
        return p;
    }

    // set in content, or through SetProvider / absent when not set
    Ref<TProvider> provider;
    // found on creation / absent when this object and its descendants hold none
    Ref<TGenerator> generator;

private:
    Event<> onBeforeGenerate_;
};

}  // namespace duorun
