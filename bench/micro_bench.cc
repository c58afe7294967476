// Micro-benchmarks of the steps that every point goes through: the line reading, the short and
// the long way of a point line, the numeric value, the number text and one height sample. Built
// with -DOROLIFT_BENCH=ON, never run as a test:  build-bench/bench/micro_bench
//
// DoNotOptimize is kept to results: on a float variable it garbles the value with this version
// of the library.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/channels.h"
#include "base/numbers.h"
#include "base/run.h"
#include "base/texts.h"
#include "lifting/point_conversion.h"
#include "lifting/point_line.h"
#include "terrain/height_sampling.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"

namespace {

// One folder for the whole run: a source of point lines and the four tiles of cell 401/116.
struct Fixture {
  TempFolder folder;
  Fixture() {
    std::string source;
    for (int i = 0; i < 50000; ++i) {
      source += "        lwmpoint " + std::to_string(i % 257) + ", " + std::to_string(i * 7 % 257);
      source += i % 30 == 0 ? " ; bank\r\n" : "\r\n";
    }
    folder.Put("POINTS.LWM", source);
    for (const char* name : {"N49E007.DEM", "N49E008.DEM", "N48E007.DEM", "N48E008.DEM"})
      WriteTile(name, PlaceSample);
  }
};

const Fixture& Files() {
  static Fixture fixture;
  return fixture;
}

void BM_ReadLine(benchmark::State& state) {
  Files();
  auto channels = std::make_unique<Channels>();
  std::string line;
  OpenChannel(*channels, 5, "POINTS.LWM", ChannelMode::TextReading);
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (AtEnd(*channels, 5)) {
      CloseChannel(*channels, 5);
      OpenChannel(*channels, 5, "POINTS.LWM", ChannelMode::TextReading);
    }
    ReadLine(*channels, 5, line);
    bytes += line.size() + 2;
    benchmark::DoNotOptimize(line.data());
  }
  CloseChannel(*channels, 5);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ReadLine);

// The texts that the passes hand to the numeric value: the x of a point line (up to its
// comma), the y or height (to the end of the line), and rarer forms.
const char* const kValueTexts[] = {" 218", " 128", "   523", " 12.5", "-3.25", " 1.5E+07"};

void BM_NumericValue(benchmark::State& state) {
  const std::string_view text = kValueTexts[state.range(0)];
  state.SetLabel(std::string("\"") + std::string(text) + "\"");
  for (auto _ : state) benchmark::DoNotOptimize(NumericValue(text));
}
BENCHMARK(BM_NumericValue)->DenseRange(0, std::size(kValueTexts) - 1);

// The point lines of the two passes as the short way reads them in the read window, against
// the long way of the same line: the comment split, the keyword and comma searches and the
// numeric values.
const char* const kPointLines[] = {"        lwmpoint 218, 128",
                                   "      LWMPoint3   218,   128,   523",
                                   "        lwmpoint 12.5, -3.25 ; bank"};

void BM_ShortPointLine(benchmark::State& state) {
  std::string window = std::string(kPointLines[state.range(0)]) + "\r\n";
  state.SetLabel(kPointLines[state.range(0)]);
  const std::string_view bytes(window.data(), window.size());  // a NUL follows, as in a window
  // The line of the temporary file is read with its three numbers, as the output pass does.
  const bool three = state.range(0) == 1;
  for (auto _ : state) {
    float two[2], numbers[3];
    std::size_t cr;
    benchmark::DoNotOptimize(three ? ReadShortPointLine(bytes, numbers, cr)
                                   : ReadShortPointLine(bytes, two, cr));
    benchmark::DoNotOptimize(cr);
  }
}
BENCHMARK(BM_ShortPointLine)->DenseRange(0, std::size(kPointLines) - 1);

void BM_LongPointLine(benchmark::State& state) {
  const std::string line = kPointLines[state.range(0)];
  state.SetLabel(line);
  for (auto _ : state) {
    std::string_view code = line;
    if (long p = Search(1, code, ";"); p > 1) code = Left(code, p - 1);
    long q = SearchLower(1, code, "lwmpoint");
    long c = Search(q + 8, code, ",");
    benchmark::DoNotOptimize(SingleValue(Mid(code, q + 9, c - q - 9)));
    benchmark::DoNotOptimize(SingleValue(Mid(code, c + 1)));
  }
}
BENCHMARK(BM_LongPointLine)->DenseRange(0, std::size(kPointLines) - 1);

// Whole numbers are the bulk of every file; fractions and large values take the general way.
// The short way of PutNumberText is compiled here, from the header, so the value is read anew
// each time (volatile) rather than worked out once.
const float kNumbers[] = {523, 1, -32000, 12.5f, 0.9481481f, 1234567.5f, 1e-8f};

void BM_NumberText(benchmark::State& state) {
  const float v = kNumbers[state.range(0)];
  state.SetLabel(NumberText(v));
  volatile float source = v;
  char text[kNumberTextMax];
  for (auto _ : state) {
    benchmark::DoNotOptimize(PutNumberText(text, source));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NumberText)->DenseRange(0, std::size(kNumbers) - 1);

// One height sample, for points spread over the cell and so over all four tiles.
void BM_SampleHeight(benchmark::State& state) {
  Files();
  auto run = std::make_unique<Run>();
  run->Xoffs = 0.96875f;
  run->Yoffs = 0.21875f;
  const char* names[] = {"N49E007.DEM", "N49E008.DEM", "N48E007.DEM", "N48E008.DEM"};
  for (int channel = 1; channel <= 4; ++channel)
    OpenChannel(run->Files, channel, names[channel - 1], ChannelMode::ByteReading);
  std::vector<std::pair<float, float>> places;
  for (int area = 0; area < 1024; ++area) {
    float Xpos, Ypos;
    PlacePoint(static_cast<float>(area * 37 % 257), static_cast<float>(area * 91 % 257),
               static_cast<float>(area % 32), static_cast<float>(area / 32), Xpos, Ypos);
    places.emplace_back(Xpos, Ypos);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [Xpos, Ypos] = places[i++ % places.size()];
    benchmark::DoNotOptimize(SampleHeight(*run, Xpos, Ypos));
  }
  CloseAllChannels(run->Files);
}
BENCHMARK(BM_SampleHeight);

}  // namespace

BENCHMARK_MAIN();
