// One row of the table that `make bench` ends with: what is measured, its goal, the figure,
// the floor or peer it is held against, and the figure's ratio to it. A bench prints it as a
// line of its own, "TABLE|measure|goal|figure|floor|ratio|met", which the table script
// collects; met is "yes" or "no".
#pragma once

#include <cstdio>

namespace duorun::bench {

inline void Row(const char* measure, const char* goal, const char* figure, const char* floor,
                const char* ratio, bool met) {
    std::printf("TABLE|%s|%s|%s|%s|%s|%s\n", measure, goal, figure, floor, ratio,
                met ? "yes" : "no");
    std::fflush(stdout);
}

}  // namespace duorun::bench
