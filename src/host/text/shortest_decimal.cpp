#include "host/text/shortest_decimal.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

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
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int precision = 0; precision < kMaxDigits; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(value));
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

}  // namespace duorun
