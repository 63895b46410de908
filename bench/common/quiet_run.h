#pragma once
// The main of the benchmarks that print their own key=value lines: Google
// Benchmark runs what `registerAll` registers and keeps its own table to
// itself unless --verbose is given (its other flags pass through).

namespace pf::bench {
void RunBenchmarksQuietly(int argc, char** argv, void (*registerAll)());
}
