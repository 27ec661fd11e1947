// ISkinSetterValidatable: a skin setter that can tell whether a tag may be applied.
#pragma once

#include "skins/i_skin_setter.h"
#include "skins/skin_tag.h"

namespace duorun {

class ISkinSetterValidatable : public ISkinSetter {
public:
    virtual bool ValidateSet(const SkinTag& skinTag) = 0;
};

}  // namespace duorun
