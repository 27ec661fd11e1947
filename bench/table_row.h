// One row of the table that `make bench` ends with: what is measured, its goal, the figure.
// A bench prints it as a line of its own, "TABLE|measure|goal|figure|met", which the table
// script collects; met is "yes" or "no".
#pragma once

#include <cstdio>

namespace duorun::bench {

inline void Row(const char* measure, const char* goal, const char* figure, bool met) {
    std::printf("TABLE|%s|%s|%s|%s\n", measure, goal, figure, met ? "yes" : "no");
    std::fflush(stdout);
}

}  // namespace duorun::bench
