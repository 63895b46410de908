/*
 * Takes --verbose out of the arguments, lets Google Benchmark parse the rest, then runs the
 * registered benchmarks with its default reporter or a silent one.
 */
#include "common/quiet_run.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace pf::bench {
namespace {
class QuietReporter final : public benchmark::BenchmarkReporter {
 public:
  // False here would make the library skip the benchmarks entirely.
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>&) override {}
};
}  // namespace

void RunBenchmarksQuietly(int argc, char** argv, void (*registerAll)()) {
  bool verbose = false;
  std::vector<char*> args;
  // Starts at 0 because Initialize expects the program name in args[0].
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--verbose") == 0)
      verbose = true;
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  registerAll();
  if (verbose) {
    benchmark::RunSpecifiedBenchmarks();
  } else {
    QuietReporter quiet;
    benchmark::RunSpecifiedBenchmarks(&quiet);
  }
}
}  // namespace pf::bench
