// IGenerativeVariable<T>: a value that is either a constant or drawn between two constants,
// generated on request and kept until the next request.
#pragma once

namespace duorun {

template <class T>
class IGenerativeVariable {
public:
    virtual ~IGenerativeVariable() = default;

    virtual void SetValue(T value) = 0;
    // Generates the value by the variable's mode, keeps it and answers it.
    virtual T GenerateValue() = 0;
    virtual T GetMaxValue() const = 0;
    virtual T GetMinValue() const = 0;
};

}  // namespace duorun
