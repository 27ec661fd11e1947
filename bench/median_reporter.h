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
    // benchmark function name -> median real time, in the benchmark's unit
    std::map<std::string, double> medians;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace duorun::bench
