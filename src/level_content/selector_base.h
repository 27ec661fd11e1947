// The selector bases and the adapter assets that hold a selector or a positioner.
//
// - SelectorBase<TProvider, TProviderData, TData>: a plain selector; Initialize stores the
//   provider.
// - AssetSelectorBase<...>: the same, with Reset not supported.
// - SelectorAdapterBase<TSelector, TProvider, TProviderData, TData>: an asset that forwards to
//   the selector it holds; Reset is not supported. SimpleSelectorAdapter<TProvider,
//   TProviderData, TData> holds a SelectorBase of the same types.
// - PositionerAdapterBase<TPositioner, TData, TGenerator>: an asset that forwards to the
//   positioner it holds.
//
// An adapter asset shared by several providers holds one selector for all of them.
#pragma once

#include <memory>

#include "host/core/asset.h"
#include "level_content/generation_contracts.h"
#include "level_content/not_implemented_error.h"

namespace duorun {

template <class TProvider, class TProviderData, class TData>
class SelectorBase : public ISelector<TProvider, TProviderData, TData> {
public:
    void Initialize(TProvider& p) override { provider = &p; }

protected:
    // the provider it selects for / null before Initialize
    TProvider* provider = nullptr;
};

template <class TProvider, class TProviderData, class TData>
class AssetSelectorBase : public ISelector<TProvider, TProviderData, TData> {
public:
    void Initialize(TProvider& p) override { provider = &p; }
    void Reset() final { throw NotImplementedError("AssetSelector.Reset"); }

protected:
    TProvider* provider = nullptr;
};

template <class TSelector, class TProvider, class TProviderData, class TData>
class SelectorAdapterBase : public Asset, public ISelector<TProvider, TProviderData, TData> {
public:
    TSelector* Selector() const { return selector_.get(); }

    TData Select() override { return selector_ ? selector_->Select() : TData{}; }
    void Reset() final { throw NotImplementedError("SelectorAdapter.Reset"); }
    void Initialize(TProvider& provider) override {
        if (selector_) selector_->Initialize(provider);
    }

protected:
    // the wrapped selector / null until one is made or set
    std::unique_ptr<TSelector> selector_;
};

template <class TProvider, class TProviderData, class TData>
using SimpleSelectorAdapter = SelectorAdapterBase<SelectorBase<TProvider, TProviderData, TData>,
                                                  TProvider, TProviderData, TData>;

template <class TPositioner, class TData, class TGenerator>
class PositionerAdapterBase : public Asset, public IPositioner<TData, TGenerator> {
public:
    TPositioner* Positioner() const { return positioner_.get(); }

    Vector3 Place(TData data) override {
        return positioner_ ? positioner_->Place(std::move(data)) : Vector3(0, 0, 0);
    }
    void Initialize(TGenerator& generator) override {
        if (positioner_) positioner_->Initialize(generator);
    }

protected:
    // the wrapped positioner / null until one is made
    std::unique_ptr<TPositioner> positioner_;
};

}  // namespace duorun
