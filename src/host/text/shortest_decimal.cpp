#include "host/text/shortest_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace duorun {
namespace {

template <class T>
std::string Shortest(T value) {
#if defined(__cpp_lib_to_chars)
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    return std::string(buffer, end);
#else
    char buffer[64];
    // 9 significant digits identify any float and 17 any double, so the loop ends with a match for
    // every number. NaN equals nothing, itself included, and falls through to the print after the
    // loop.
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int precision = 0; precision < kMaxDigits; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(value));
        // A float is read back with strtof, since going through a double could round twice.
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(buffer, nullptr))
                                                  : static_cast<T>(std::strtod(buffer, nullptr));
        if (back == value) return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.*e", kMaxDigits - 1, static_cast<double>(value));
    return buffer;
#endif
}

}  // namespace

std::string ShortestScientific(float value) {
    return Shortest(value);
}

std::string ShortestScientific(double value) {
    return Shortest(value);
}

std::string ShortestDecimal(double value) {
    const std::string scientific = Shortest(value);
    const std::size_t e = scientific.find('e');
    if (e == std::string::npos) return scientific;  // not a finite number
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.') digits += scientific[i];
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string fixed = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        // 0.05 is "5" with exponent -2, which puts one zero after the point.
        fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        // A whole number is written with all its digits, exact, as printf writes it; it takes as
        // many characters as the shortest digits padded with zeros.
        char buffer[400];
        // The largest double has 309 integer digits, so the buffer has room for it and a sign.
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        fixed = buffer;
    } else {
        fixed += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                 digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    // A tie goes to fixed notation: 0.001 is as long as 1e-03 and stays, while 0.0001 loses to
    // 1e-04.
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::optional<float> FloatFromDouble(double value) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Half a float's last place above the largest float: what lies below rounds down to it, the
    // half itself rounds (to even) to infinity.
    const double limit = kLargest + std::ldexp(1.0, 103);
    if (!std::isfinite(value) || std::abs(value) >= limit) return std::nullopt;
    if (std::abs(value) > kLargest) return std::copysign(std::numeric_limits<float>::max(), value);
    return static_cast<float>(value);
}

}  // namespace duorun
