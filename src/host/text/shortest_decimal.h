// The shortest decimal text of a floating-point number that reads back as the same number, in
// scientific form ("1.5e+01", "1e-02"). Where the standard library converts floating-point
// numbers with std::to_chars it is used; the browser build's older library has no such
// conversion, and there the shortest precision that reads back is searched with snprintf,
// which gives the same text.
#pragma once

#include <optional>
#include <string>

namespace duorun {

std::string ShortestScientific(float value);
std::string ShortestScientific(double value);
// The shortest text that reads back as `value`, in fixed or scientific form, whichever is
// shorter (fixed on a tie): "2.5", "100000", "1e+39", "1e-04", as std::to_chars writes it.
std::string ShortestDecimal(double value);

// The float a number read as a double stands for: the nearest float, for every number that
// rounds to a finite float. That takes in the largest float's own shortest text, 3.4028235e+38,
// which as a double lies a little above it. Empty beyond (or for a number that is not finite).
std::optional<float> FloatFromDouble(double value);

}  // namespace duorun
