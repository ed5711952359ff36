// writeFixed and readReal, beside the C library (snprintf with the same
// text's format, strtold) and the best a library does without these rules
// (std::to_chars, std::from_chars) on the same values and tokens.
// bench/micro_ratios.py prints each ratio against its goal.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "console_runtime.hpp"
#include "fake_platform.hpp"
#include "memory_platform.hpp"
#include "program.hpp"
#include "real_reading.hpp"
#include "text_channel.hpp"

namespace console_runtime::bench {
namespace {

// Values of every form writeFixed knows: small, with a carry, 13 and 17
// integer digits, below one, negative, and in exponent form up to the
// largest double.
constexpr double values[] = {905.75, 9.99996, 1234567890123.456,     12345678901234567.0, 0.00005, -3.25,
                             1e36,   1e300,   1.7976931348623157e308};

// From 1e36 on writeFixed writes the exponent form, " 1.00000000000000E+036":
// the same digits as "% .14E" and std::to_chars' scientific form.
bool exponentForm(double value) { return value >= 1e36 || value <= -1e36; }

std::string label(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The program's console on a platform without a system behind it, for the
// statements that work on it.
class MemoryProgram {
 public:
  MemoryPlatform os{""};
  testing::FakeCollation collation;
  Program program{os, collation};

 private:
  testing::ProgramScope scope_{program};
};

void writeFixedValue(benchmark::State& state) {
  const double value = values[state.range(0)];
  MemoryProgram program;
  for (auto _ : state) {
    writeFixed(6, 4, value);
    benchmark::ClobberMemory();
  }
  endWrite();
  state.SetLabel(label(value));
}

void snprintfValue(benchmark::State& state) {
  const double value = values[state.range(0)];
  const char* const format = exponentForm(value) ? "% .14E" : "%6.4f";
  char text[512];
  for (auto _ : state) {
    std::snprintf(text, sizeof text, format, value);
    benchmark::DoNotOptimize(text);
  }
  state.SetLabel(label(value));
}

void toCharsValue(benchmark::State& state) {
  const double value = values[state.range(0)];
  const bool scientific = exponentForm(value);
  char text[512];
  for (auto _ : state) {
    const auto result = scientific ? std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14)
                                   : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::DoNotOptimize(text);
  }
  state.SetLabel(label(value));
}

// A token of `digits` digits, a point after the first, and an exponent:
// 251 digits make the longest token, 255 characters. 0 stands for 1e-4999,
// whose value lies far below the smallest double.
std::string tokenOf(int digits) {
  if (digits == 0) return "1e-4999";
  std::string token = "1";
  if (digits > 1) token += ".";
  for (int i = 1; i < digits; ++i) token += static_cast<char>('0' + i % 10);
  return token + "e+3";
}

void readRealToken(benchmark::State& state) {
  const std::string token = tokenOf(static_cast<int>(state.range(0)));
  std::string lines;
  while (lines.size() < bufferSize) lines += token + "\r\n";
  MemoryPlatform os(lines);
  TextChannel channel(os);
  double value = 0;
  for (auto _ : state) {
    channel.readReal(value);
    channel.skipLine();
    benchmark::DoNotOptimize(value);
  }
}

void strtoldToken(benchmark::State& state) {
  const std::string token = tokenOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    char* end = nullptr;
    long double value = std::strtold(token.c_str(), &end);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(end);
  }
}

// The conversion alone, without the channel's reading of the token.
void convertTokenAlone(benchmark::State& state) {
  const std::string token = tokenOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const double value = roundToDouble(*convertToken(token));
    benchmark::DoNotOptimize(value);
  }
}

void fromCharsToken(benchmark::State& state) {
  const std::string token = tokenOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double value = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(result.ptr);
  }
}

constexpr int lastValue = static_cast<int>(std::size(values)) - 1;
BENCHMARK(writeFixedValue)->DenseRange(0, lastValue);
BENCHMARK(snprintfValue)->DenseRange(0, lastValue);
BENCHMARK(toCharsValue)->DenseRange(0, lastValue);
BENCHMARK(readRealToken)->Arg(1)->Arg(5)->Arg(17)->Arg(64)->Arg(251)->Arg(0);
BENCHMARK(strtoldToken)->Arg(1)->Arg(5)->Arg(17)->Arg(64)->Arg(251)->Arg(0);
BENCHMARK(fromCharsToken)->Arg(1)->Arg(5)->Arg(17)->Arg(64)->Arg(251)->Arg(0);
BENCHMARK(convertTokenAlone)->Arg(1)->Arg(5)->Arg(17)->Arg(64)->Arg(251)->Arg(0);

}  // namespace
}  // namespace console_runtime::bench
