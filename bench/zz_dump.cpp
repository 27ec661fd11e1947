/*
 * Times loading a saved object tree from JSON text into the same world over and over, and prints
 * the median CPU time per load and per object.
 */
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <vector>
#include <sstream>
#include "host/content/content.h"
#include "track_template.h"
using namespace duorun;
static double Cpu() { timespec t; clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t); return t.tv_sec * 1e3 + t.tv_nsec / 1e6; }
int main(int argc, char** argv) {
    int n = argc > 1 ? std::atoi(argv[1]) : 30;
    int reps = argc > 2 ? std::atoi(argv[2]) : 10;
    std::string path = "/tmp/load_track_" + std::to_string(n) + ".json";
    bench::TrackTemplate t(n);
    std::string s;
    {
        // A file left by an earlier run with the same n is reused as it is, so delete it after
        // changing the template or the saved format.
        std::ifstream in(path);
        if (in) { std::stringstream ss; ss << in.rdbuf(); s = ss.str(); }
        else { s = SaveObjectTree(*t.original); std::ofstream(path) << s; }
    }
    double total = 0; std::vector<double> all;
    for (int r = 0; r < reps; ++r) {
        double a = Cpu();
        LoadResult result = LoadContentText(t.world, s, "track.json");
        double b = Cpu();
        if (!result.Ok()) { puts(result.error->ToString().c_str()); return 1; }
        // Outside the timed span; clears each copy so that loaded objects don't pile up between
        // repetitions.
        for (GameObject* o : result.content.objects) t.world.Destroy(o);
        t.world.ProcessDestroyed();
        total += b - a; all.push_back(b - a);
        if (reps < 0) printf("%.3f ms\n", b - a);
    }
    std::sort(all.begin(), all.end()); double med = all[all.size() / 2];
    // Milliseconds to microseconds per object: 3 ms at n = 30 gives 100 us.
    printf("median %.3f ms, %.3f us/object\n", med, med * 1000 / n);
}
struct SizesPrinter { SizesPrinter() { if (getenv("SIZES")) printf("GameObject %zu Transform %zu BenchPiece %zu BenchTint %zu\n", sizeof(GameObject), sizeof(Transform), sizeof(bench::BenchPiece), sizeof(bench::BenchTint)); } } g_sizes;
