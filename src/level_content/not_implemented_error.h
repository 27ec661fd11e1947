// NotImplementedError: what an operation that its class does not support throws to the caller.
// It is thrown before anything is changed.
#pragma once

#include <stdexcept>
#include <string>

namespace duorun {

class NotImplementedError : public std::logic_error {
public:
    explicit NotImplementedError(const std::string& operation)
        : std::logic_error(operation + " is not implemented") {}
};

// Generate(host object) was given an object that is not of the generation data's type.
class GenerationTypeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace duorun
