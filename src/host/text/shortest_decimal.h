// The shortest decimal text of a floating-point number that reads back as the same number, in
// scientific form ("1.5e+01", "1e-02"). Where the standard library converts floating-point
// numbers with std::to_chars it is used; the browser build's older library has no such
// conversion, and there the shortest precision that reads back is searched with snprintf,
// which gives the same text.
#pragma once

#include <string>

namespace duorun {

std::string ShortestScientific(float value);
std::string ShortestScientific(double value);
// The shortest text that reads back as `value`, in fixed or scientific form, whichever is
// shorter (fixed on a tie): "2.5", "100000", "1e+39", "1e-04", as std::to_chars writes it.
std::string ShortestDecimal(double value);

}  // namespace duorun
