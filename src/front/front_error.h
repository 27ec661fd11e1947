// FrontError: the front end could not start or keep going: a window, a GL context, a shader,
// a font or a picture file failed. what() is one line that names the thing that failed (and
// the file, for files).
#pragma once

#include <stdexcept>

namespace duorun::front {

class FrontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace duorun::front
