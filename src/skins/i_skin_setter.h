// ISkinSetter: anything that applies a skin to what it colours.
#pragma once

#include "skins/skin.h"

namespace duorun {

class ISkinSetter {
public:
    virtual ~ISkinSetter() = default;
    virtual void SetSkin(const SkinRef& skin) = 0;
};

}  // namespace duorun
