// The main of a benchmark program whose paths are each measured beside their limit in the same process:
// after the usual console output it prints one line per path, "ratio: path | project | limit | ratio |
// goal", where the ratio is the limit's time over the project's (1.0: as fast as the limit; more is
// faster). scripts/demo speed gathers these lines from every program into one table.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace brenlo::bench {

// The median of a side's passes (the middle one, or the mean of the middle two); 0 for none.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A path's passes and its limit's in turn, `rounds` of each in the order project, limit, limit, project
// ..., so that a machine whose speed drifts weighs on both alike: each pass's seconds and each round's
// ratio (the limit's time over the project's). A pass returns its seconds, or 0 or less when it failed:
// then 1 (the project's) or 2 (the limit's), having stopped.
struct Alternated {
  std::vector<double> project, limit, ratio;
};
template <class Project, class Limit>
int Alternate(int rounds, Project project, Limit limit, Alternated& out) {
  for (int round = 0; round < rounds; ++round) {
    double ours = -1, theirs = -1;
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == (round % 2 == 0)) ours = project();
      else theirs = limit();
    }
    if (ours <= 0) return 1;
    if (theirs <= 0) return 2;
    out.project.push_back(ours);
    out.limit.push_back(theirs);
    out.ratio.push_back(theirs / ours);
  }
  return 0;
}

// One figure of a finished run: the counter of that name, or (no counter) its real time per iteration
// in seconds. A run is named by its full name or by the part before one of its "/" suffixes.
struct Figure {
  explicit Figure(std::string runName, std::string counterName = std::string(), const char* counterUnit = "s",
                  bool perSecond = false)
      : run(std::move(runName)), counter(std::move(counterName)), unit(counterUnit), rate(perSecond) {}
  // A figure given rather than measured (a budget).
  static Figure Fixed(double value, const char* unit = "s") {
    Figure f("", "", unit);
    f.fixed = value;
    return f;
  }

  std::string run;
  std::string counter;
  const char* unit;   // of the counter; times ("s", "us") are shown in s, ms or us
  bool rate;          // the counter counts work per second (more is faster)
  double fixed = 0;   // the figure itself when there is no run
};

struct Pair {
  std::string path;
  Figure project, limit;
  double goal = 0;
};

// A path whose run times both sides itself, in turn, and reports them as two counters in seconds.
inline Pair InOneRun(std::string path, const std::string& run, const char* project, const char* limit, double goal) {
  return Pair{std::move(path), Figure(run, project), Figure(run, limit), goal};
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      Values& v = values_[r.benchmark_name()];
      v[""] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      for (const auto& [name, counter] : r.counters) v[name] = counter.value;
    }
  }

  // The ratio lines of every pair both of whose figures were measured.
  void PrintRatios() const {
    std::printf("\n");
    for (const Pair& p : pairs_) {
      double project = 0, limit = 0;
      if (!Value(p.project, project) || !Value(p.limit, limit) || project <= 0 || limit <= 0) continue;
      const double ratio = p.project.rate ? project / limit : limit / project;
      std::printf("ratio: %s | %s | %s | %.3g | %.2g\n", p.path.c_str(), Text(p.project, project).c_str(),
                  Text(p.limit, limit).c_str(), ratio, p.goal);
    }
    std::fflush(stdout);
  }

 private:
  using Values = std::map<std::string, double>;

  bool Value(const Figure& f, double& out) const {
    if (f.run.empty()) {
      out = f.fixed;
      return true;
    }
    for (const auto& [name, values] : values_) {
      if (name != f.run && name.compare(0, f.run.size() + 1, f.run + "/") != 0) continue;
      const auto it = values.find(f.counter);
      if (it == values.end()) return false;
      out = it->second;
      return true;
    }
    return false;
  }

  static std::string Text(const Figure& f, double value) {
    char buf[64];
    const std::string unit = f.counter.empty() && !f.run.empty() ? "s" : f.unit;
    if (unit == "us") value *= 1e-6;   // shown as any other time
    else if (unit != "s") {
      std::snprintf(buf, sizeof buf, "%.4g %s", value, f.unit);
      return buf;
    }
    if (value >= 1) std::snprintf(buf, sizeof buf, "%.3g s", value);
    else if (value >= 1e-3) std::snprintf(buf, sizeof buf, "%.3g ms", value * 1e3);
    else std::snprintf(buf, sizeof buf, "%.3g us", value * 1e6);
    return buf;
  }

  std::vector<Pair> pairs_;
  std::map<std::string, Values> values_;
};

// Runs the benchmarks the command line selects, then prints the ratio of each pair.
inline int RatioMain(int argc, char** argv, std::vector<Pair> pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace brenlo::bench
