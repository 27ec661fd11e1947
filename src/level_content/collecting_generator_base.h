// CollectingGeneratorBase: a generator that places each instance with its positioner and
// records it in its collector. TSelf is the concrete generator; the positioner is created by
// it when it is initialised. The five-parameter form takes and gives the same type.
#pragma once

#include <memory>

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/core/reflect.h"
#include "level_content/collector.h"
#include "level_content/generation_contracts.h"

namespace duorun {

template <class TSelf, class TCollector, class TPositioner, class TPositionerData, class TOutValue,
          class TInValue = TOutValue>
class CollectingGeneratorBase : public Behaviour,
                                public ICollectingGeneratorOf<TOutValue, TInValue> {
public:
    TCollector* GetCollector() const { return collector.Get(); }
    void SetCollector(TCollector* value) { collector = value; }
    Collector* BaseCollector() const override { return collector.Get(); }
    TPositioner* Positioner() const { return positioner.get(); }

    void Clear() override {
        if (TCollector* c = collector.Get()) c->Clear();
    }
    void Clear(Object* object) override {
        if (TCollector* c = collector.Get()) c->Clear(object);
    }
    virtual void Initialize() {
        if (positioner) positioner->Initialize(static_cast<TSelf&>(*this));
    }

    void Reflect(Fields& f) override { f("collector", collector); }

protected:
    // set in content / absent when not set
    Ref<TCollector> collector;
    // made by the concrete generator when it is initialised / null before
    std::unique_ptr<TPositioner> positioner;
};

}  // namespace duorun
