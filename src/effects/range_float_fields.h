// Reflection of RangeFloat as a record of its two bounds ("Min", "Max"), so that settings
// holding ranges can be loaded, saved and copied. The range type itself declares no fields
// yet; once it does, this header can go.
#pragma once

#include "assistance/range_float.h"
#include "host/reflect.h"

namespace duorun {

template <>
struct FieldTraits<RangeFloat> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType t = reflect_detail::Basic<RangeFloat>(FieldKind::Record);
            t.reflect = [](void* record, Fields& f) {
                auto& range = *static_cast<RangeFloat*>(record);
                f("Min", range.Min);
                f("Max", range.Max);
            };
            return t;
        }();
        return t;
    }
};

}  // namespace duorun
