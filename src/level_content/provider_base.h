// The provider bases: a provider hands out the next template and leaves the choice to its
// selector, which it initialises with itself.
//
// - ProviderBase<TSelf, TSelector, TProviderData, TSelectorData>: Provide and ResetState are
//   left to the concrete provider.
// - SelectingProvider<TSelf, TSelector, TData>: Provide answers the selector's Select and
//   ResetState calls its Reset.
// - SimpleProvider<TSelf, TData>: a selecting provider over a SelectorBase<TSelf, TData, TData>.
//
// The selector is shared: an adapter asset named in content, or a plain selector the concrete
// provider makes.
#pragma once

#include <memory>

#include "host/core/behaviour.h"
#include "level_content/generation_contracts.h"
#include "level_content/selector_base.h"

namespace duorun {

template <class TSelf, class TSelector, class TProviderData, class TSelectorData>
class ProviderBase : public Behaviour, public IProvider<TProviderData> {
public:
    TSelector* GetSelector() const { return selector.get(); }

    virtual void Initialize() {
        if (selector) selector->Initialize(static_cast<TSelf&>(*this));
    }

protected:
    // the selector / null when none is set
    std::shared_ptr<TSelector> selector;
};

template <class TSelf, class TSelector, class TData>
class SelectingProvider : public ProviderBase<TSelf, TSelector, TData, TData> {
public:
    TData Provide() override { return this->selector ? this->selector->Select() : TData{}; }
    void ResetState() override {
        if (this->selector) this->selector->Reset();
    }
};

template <class TSelf, class TData>
using SimpleProvider = SelectingProvider<TSelf, SelectorBase<TSelf, TData, TData>, TData>;

}  // namespace duorun
