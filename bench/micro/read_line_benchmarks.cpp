// readLine on short and long lines, beside fgets on the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "memory_platform.hpp"
#include "text_channel.hpp"

namespace console_runtime::bench {
namespace {

// Lines of `length` characters, each closed by carriage return and line
// feed, enough of them to fill at least one fetch.
std::string linesOf(std::size_t length) {
  const std::string line = std::string(length, 'x') + "\r\n";
  std::string lines;
  do lines += line;
  while (lines.size() < bufferSize);
  return lines;
}

template <typename Target>
void readLines(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  MemoryPlatform os(linesOf(length));
  TextChannel channel(os);
  Target text;
  for (auto _ : state) {
    static_cast<void>(channel.readLine(text));  // these lines always fit in memory
    channel.skipLine();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (length + 2)));
}

void readLineText(benchmark::State& state) { readLines<Text>(state); }
void readLineBoundedText(benchmark::State& state) { readLines<BoundedText>(state); }

// The C library's peer: fgets from a stream over the same bytes.
void fgetsLine(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  std::string lines = linesOf(length);
  std::FILE* stream = fmemopen(lines.data(), lines.size(), "r");
  std::vector<char> line(length + 3);
  for (auto _ : state) {
    if (!std::fgets(line.data(), static_cast<int>(line.size()), stream)) {
      std::rewind(stream);
      std::fgets(line.data(), static_cast<int>(line.size()), stream);
    }
    benchmark::DoNotOptimize(line.data());
  }
  std::fclose(stream);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (length + 2)));
}

BENCHMARK(readLineText)->Arg(6)->Arg(100)->Arg(4 << 10)->Arg(1 << 20);
BENCHMARK(readLineBoundedText)->Arg(6)->Arg(100);
BENCHMARK(fgetsLine)->Arg(6)->Arg(100)->Arg(4 << 10)->Arg(1 << 20);

}  // namespace
}  // namespace console_runtime::bench
