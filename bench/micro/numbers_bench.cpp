// Micro-benchmarks of the number reader, the point-line reader, the number
// texts and the binary values of those texts, on survey-like values and on
// the hard mix (see point_text.h).
// Each iteration is one call, so the time per iteration is the time per call.
//
//   build/bench/bench_numbers [--benchmark_filter=REGEX]
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

#include "nearest_binary.h"
#include "number_text.h"
#include "point_fields.h"
#include "point_line.h"
#include "point_text.h"
#include "read_number.h"

namespace {

using quarnel::Extended;

constexpr std::size_t kLines = 4096;
constexpr std::uint64_t kSeed = 20240601;

// One data set: lines as the run hands them over (line end cut off), the
// start of every field in them, and the values the fields read as.
struct DataSet {
  std::vector<std::string> lines;
  std::vector<const char*> fields;
  std::vector<double> read;
  std::vector<Extended> values;  // the same, widened
};

template <typename WriteLine>
DataSet MakeDataSet(WriteLine writeLine) {
  DataSet data;
  quarnel::bench::Random rng(kSeed);
  char buffer[quarnel::bench::kMaxLineBytes];
  data.lines.reserve(kLines);
  for (std::size_t i = 0; i < kLines; ++i) {
    char* end = writeLine(buffer, rng);
    while (end > buffer && (end[-1] == '\n' || end[-1] == '\r')) --end;
    data.lines.emplace_back(buffer, end);
  }
  for (const std::string& line : data.lines) {
    const char* p = line.c_str();
    data.fields.push_back(p);
    for (; *p != '\0'; ++p) {
      if (*p == ' ' || *p == ',' || *p == ';') data.fields.push_back(p + 1);
    }
  }
  for (const char* field : data.fields) data.read.push_back(quarnel::ReadNumber(field));
  data.values.assign(data.read.begin(), data.read.end());
  return data;
}

const DataSet& Survey() {
  static const DataSet data = MakeDataSet(quarnel::bench::WriteSurveyLine);
  return data;
}

const DataSet& Hard() {
  static const DataSet data = MakeDataSet(quarnel::bench::WriteHardLine);
  return data;
}

// The survey's x and y values minus their minima, at extended precision, as
// a normalising run hands them to the number texts.
const std::vector<Extended>& SurveyNormalized() {
  static const std::vector<Extended> values = [] {
    const DataSet& data = Survey();
    double minX = data.read[0];
    double minY = data.read[1];
    for (std::size_t i = 0; i + 2 < data.read.size(); i += 3) {
      if (data.read[i] < minX) minX = data.read[i];
      if (data.read[i + 1] < minY) minY = data.read[i + 1];
    }
    std::vector<Extended> shifted;
    for (std::size_t i = 0; i + 2 < data.read.size(); i += 3) {
      shifted.push_back(quarnel::Difference(data.read[i], minX));
      shifted.push_back(quarnel::Difference(data.read[i + 1], minY));
    }
    return shifted;
  }();
  return values;
}

template <typename T>
class Cycle {
 public:
  explicit Cycle(const std::vector<T>& items) : items_(items) {}
  const T& Next() {
    const T& item = items_[index_];
    if (++index_ == items_.size()) index_ = 0;
    return item;
  }

 private:
  const std::vector<T>& items_;
  std::size_t index_ = 0;
};

void BM_ReadNumber(benchmark::State& state, const DataSet& (*data)()) {
  Cycle<const char*> fields(data().fields);
  for (auto _ : state) {
    benchmark::DoNotOptimize(quarnel::ReadNumber(fields.Next()));
  }
}
BENCHMARK_CAPTURE(BM_ReadNumber, survey, Survey);
BENCHMARK_CAPTURE(BM_ReadNumber, hard, Hard);

void BM_ParsePointLine(benchmark::State& state, const DataSet& (*data)()) {
  Cycle<std::string> lines(data().lines);
  quarnel::PointValues point;
  for (auto _ : state) {
    quarnel::ParsePointLine(lines.Next().c_str(), point);
    benchmark::DoNotOptimize(point);
  }
}
BENCHMARK_CAPTURE(BM_ParsePointLine, survey, Survey);
BENCHMARK_CAPTURE(BM_ParsePointLine, hard, Hard);

void BM_ReadPointFields(benchmark::State& state, const DataSet& (*data)()) {
  Cycle<std::string> lines(data().lines);
  for (auto _ : state) {
    const std::string& line = lines.Next();
    benchmark::DoNotOptimize(quarnel::ReadPointFields(line.c_str(), line.size()));
  }
}
BENCHMARK_CAPTURE(BM_ReadPointFields, survey, Survey);
BENCHMARK_CAPTURE(BM_ReadPointFields, hard, Hard);

void RunWriteFixed(benchmark::State& state, const std::vector<Extended>& values) {
  Cycle<Extended> cycle(values);
  char text[quarnel::kMaxFixedTextLength];
  for (auto _ : state) {
    char* end = quarnel::WriteFixed(text, cycle.Next());
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
}

void BM_WriteFixed(benchmark::State& state, const DataSet& (*data)()) {
  RunWriteFixed(state, data().values);
}
BENCHMARK_CAPTURE(BM_WriteFixed, survey, Survey);
BENCHMARK_CAPTURE(BM_WriteFixed, hard, Hard);

void BM_WriteFixedNormalized(benchmark::State& state) {
  RunWriteFixed(state, SurveyNormalized());
}
BENCHMARK(BM_WriteFixedNormalized)->Name("BM_WriteFixed/survey_normalized");

// The string form, as callers outside the run use it.
void BM_FormatFixed(benchmark::State& state, const DataSet& (*data)()) {
  Cycle<Extended> values(data().values);
  for (auto _ : state) {
    std::string text = quarnel::FormatFixed(values.Next());
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK_CAPTURE(BM_FormatFixed, survey, Survey);
BENCHMARK_CAPTURE(BM_FormatFixed, hard, Hard);

// The float or double a binary output holds for a value: the decimal its
// text stands for, rounded once, without writing the text.
template <typename T>
void RunBinaryValue(benchmark::State& state, const std::vector<Extended>& values) {
  Cycle<Extended> cycle(values);
  for (auto _ : state) {
    const quarnel::FixedDecimal decimal = quarnel::FixedTextValue(cycle.Next());
    if constexpr (sizeof(T) == sizeof(float)) {
      benchmark::DoNotOptimize(quarnel::NearestFloat(decimal));
    } else {
      benchmark::DoNotOptimize(quarnel::NearestDouble(decimal));
    }
  }
}

void BM_BinaryFloat(benchmark::State& state, const DataSet& (*data)()) {
  RunBinaryValue<float>(state, data().values);
}
BENCHMARK_CAPTURE(BM_BinaryFloat, survey, Survey);
BENCHMARK_CAPTURE(BM_BinaryFloat, hard, Hard);

void BM_BinaryDouble(benchmark::State& state, const DataSet& (*data)()) {
  RunBinaryValue<double>(state, data().values);
}
BENCHMARK_CAPTURE(BM_BinaryDouble, survey, Survey);

// The same float by writing the text and reading it back with
// std::from_chars: the way the binary values are not made.
void BM_TextThroughFromChars(benchmark::State& state, const DataSet& (*data)()) {
  Cycle<Extended> values(data().values);
  char text[quarnel::kMaxFixedTextLength];
  for (auto _ : state) {
    const char* end = quarnel::WriteFixed(text, values.Next());
    float value = 0;
    std::from_chars(text, end, value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK_CAPTURE(BM_TextThroughFromChars, survey, Survey);
BENCHMARK_CAPTURE(BM_TextThroughFromChars, hard, Hard);

}  // namespace

BENCHMARK_MAIN();
