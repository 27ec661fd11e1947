// Vector3Generative: a 3D vector that is a constant or drawn component by component between
// ConstantMin and ConstantMax.
#pragma once

#include <array>
#include <cstdint>

#include "assistance/generative_variable.h"
#include "host/math.h"
#include "host/reflect.h"

namespace duorun {

class Vector3Generative : public IGenerativeVariable<Vector3> {
public:
    enum class DisplayMode : std::int32_t { Constant = 0, RandomBetweenTwoConstants = 1 };
    friend constexpr auto EnumNames(DisplayMode) {
        return std::to_array<EnumEntry<DisplayMode>>(
            {{"Constant", DisplayMode::Constant},
             {"RandomBetweenTwoConstants", DisplayMode::RandomBetweenTwoConstants}});
    }

    Vector3Generative() = default;
    // Constant mode.
    explicit Vector3Generative(const Vector3& constant);
    // RandomBetweenTwoConstants mode.
    Vector3Generative(const Vector3& min, const Vector3& max);

    void SetValue(Vector3 v) override { value = v; }
    // When drawing: x, then y, then z, each a float draw between the components.
    Vector3 GenerateValue() override;
    // Constant in Constant mode, ConstantMax when drawing, zero in any other mode.
    Vector3 GetMaxValue() const override;
    // Constant in Constant mode, ConstantMin when drawing, zero in any other mode.
    Vector3 GetMinValue() const override;

    // The value last generated or set, without generating.
    operator Vector3() const { return value; }

    // The value is kept too, so that a copy answers what the original last generated.
    void Reflect(Fields& f) {
        f("Mode", Mode);
        f("value", value);
        f("Constant", Constant);
        f("ConstantMax", ConstantMax);
        f("ConstantMin", ConstantMin);
    }

    DisplayMode Mode = DisplayMode::Constant;

private:
    // last generated or set / zero until then
    Vector3 value{0, 0, 0};

public:
    Vector3 Constant{0, 0, 0};
    Vector3 ConstantMax{0, 0, 0};
    Vector3 ConstantMin{0, 0, 0};
};

}  // namespace duorun
