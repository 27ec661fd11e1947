// TemplateBoundedFieldInstantiator: a tool behaviour that fills a box with copies of a
// template, as its own children, replacing the copies of the previous run.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "host/core/behaviour.h"
#include "host/core/game_object.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/core/reflect.h"

namespace duorun {

class TemplateBoundedFieldInstantiator : public Behaviour {
public:
    // An axis-aligned box given by its centre and its half size on each axis.
    struct Bounds {
        Vector3 center{0, 0, 0};
        Vector3 extents{25, 25, 25};

        Vector3 Min() const { return center - extents; }
        Vector3 Max() const { return center + extents; }
        Vector3 Size() const { return extents * 2.0f; }

        void Reflect(Fields& f) {
            f("center", center);
            f("extents", extents);
        }
    };

    // Makes one copy of `original` at the world `position` and `rotation`, as a child of
    // `parent`, and answers it.
    using InstantiateFunction =
        std::function<GameObject*(GameObject& original, const Vector3& position,
                                  const Quaternion& rotation, Transform& parent)>;

    // The template to copy (`template` in the editor). Set in the editor.
    Ref<GameObject> template_;
    // Offsets of the copies from this object's position; each axis spans -25 to 25 by default.
    Bounds bounds;
    std::int32_t quantity = 10000;
    // How copies are made / empty for the engine's Instantiate (a deep copy of the template).
    InstantiateFunction instantiate;

    // Destroys every child (at the end of the frame), then places `quantity` copies of the
    // template at this object's position plus a random point of `bounds`, without rotation.
    // Without a template it logs an error and changes nothing.
    void Instantiate();

    void Reflect(Fields& fields) override;
};

}  // namespace duorun
