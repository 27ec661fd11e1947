// The contracts of the generation roles: a manager asks a provider (through its selector) for
// the next template, hands it to a generator, which places the instance with a positioner and
// records it in a collector. Modifiers drive any manager through IGenerationManager alone.
#pragma once

#include "host/core/event.h"
#include "host/core/math.h"

namespace duorun {

class Collector;
class GameObject;
class Object;
class Transform;

class IGenerationManager {
public:
    virtual ~IGenerationManager() = default;

    // Raised at the start of every Generate() and Generate(host object).
    virtual Event<>& OnBeforeGenerate() = 0;
    // One generation with the provider's next template; its result is not returned.
    virtual void Generate() = 0;
    // Generate() `quantity` times; 0 or less does nothing.
    virtual void Generate(int quantity) = 0;
    // One generation from `data` instead of the provider's template.
    virtual Object* Generate(Object* data) = 0;
    virtual Collector* BaseCollector() const = 0;
    virtual void Clear() = 0;
    // Clear() after `seconds` of scaled game time, unless the manager is gone by then.
    virtual void Clear(float seconds) = 0;
    virtual void Clear(Object* object) = 0;
    virtual GameObject& Self() const = 0;
    // Where the next instance will be placed after / null when there is no such point.
    virtual Transform* EndPoint() const = 0;
};

template <class TOutValue, class TInValue>
class IGeneratorOf {
public:
    virtual ~IGeneratorOf() = default;
    virtual TOutValue Generate(TInValue value) = 0;
};

class IGenerator {
public:
    virtual ~IGenerator() = default;
    virtual void Generate() = 0;
};

template <class TOutValue, class TInValue>
class ICollectingGeneratorOf : public IGeneratorOf<TOutValue, TInValue> {
public:
    virtual Collector* BaseCollector() const = 0;
    virtual void Clear() = 0;
    virtual void Clear(Object* object) = 0;
    virtual void ResetPosition() = 0;
};

class ICollectingGenerator : public IGenerator {
public:
    virtual Collector* BaseCollector() const = 0;
    virtual void Clear() = 0;
    virtual void Clear(Object* object) = 0;
};

template <class TData, class TGenerator>
class IPositioner {
public:
    virtual ~IPositioner() = default;
    // Places the instance that `data` describes; answers its new world position.
    virtual Vector3 Place(TData data) = 0;
    virtual void Initialize(TGenerator& generator) = 0;
};

template <class TData>
class IProvider {
public:
    virtual ~IProvider() = default;
    virtual TData Provide() = 0;
    virtual void ResetState() = 0;
};

template <class TProvider, class TProviderData, class TData>
class ISelector {
public:
    virtual ~ISelector() = default;
    virtual TData Select() = 0;
    virtual void Reset() = 0;
    virtual void Initialize(TProvider& provider) = 0;
};

}  // namespace duorun
