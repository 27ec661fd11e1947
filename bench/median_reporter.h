// A console reporter that also keeps each benchmark's median, so that a bench's main can print
// the ratio it stands for once every benchmark has run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace duorun::bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    // benchmark function name (then "/" and its arguments, if any) -> median real time, in
    // the benchmark's unit
    std::map<std::string, double> medians;
    // the same for the CPU time, which a machine busy with other work disturbs less
    std::map<std::string, double> cpuMedians;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                std::string name = run.run_name.function_name;
                if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
                medians[name] = run.GetAdjustedRealTime();
                cpuMedians[name] = run.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace duorun::bench
