// The two side jobs of zentil-bench besides benchmarking: the table of
// medians, ratios and targets read back from its own JSON output, and the
// peak resident memory of another program.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Prints the table for a Google Benchmark JSON file written with
// repetitions (its median aggregates are used). peakRssKib < 0 leaves the
// memory line out. Returns false when the file cannot be read.
bool PrintTable(const std::string& jsonPath, long peakRssKib);

// Runs `command` (program and arguments) with its standard output thrown
// away and returns its peak resident set in KiB, or -1 when it could not
// be run or did not exit with status 0.
long PeakRssKib(const std::vector<std::string>& command);

}  // namespace bench
