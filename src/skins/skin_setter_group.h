// SkinSetterGroup: drives the skin setters of an object and everything below it as one.
#pragma once

#include <vector>

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "skins/skin_setter.h"

namespace duorun {

class SkinSetterGroup : public Behaviour {
public:
    // Collects every SkinSetter on the object and its descendants, inactive ones included, in
    // hierarchy order; replaces the list.
    void Initialize();
    virtual void Toggle() = 0;

    const std::vector<Ref<SkinSetter>>& TargetsSkinSetters() const { return targetsSkinSetters; }

    // Fields: targetsSkinSetters.
    void Reflect(Fields& fields) override;

protected:
    SkinSetterGroup() = default;

    std::vector<Ref<SkinSetter>> targetsSkinSetters;
};

}  // namespace duorun
