// Soak: the real main window's tick, over and over, from several soups.
//
//   soak [--generations N] [--soups K] [--reports R]
//
// TForm1 runs over SoakBackend (nothing there grows): each generation is one
// Timer1Timer through the message loop, with the pointer painting as it
// wanders (clear, count, draw into the 546 x 430 back buffer, commit,
// caption, copy to the window). A fresh soup is seeded from a new time of day
// every N / K generations. R times in the run it prints the resident and
// peak resident memory and the live heap; after the first report (warm-up),
// neither the peak resident set nor the live heap may grow by more than a
// small slack, or the run fails. Under AddressSanitizer the resident set is
// reported but not judged (see memory_use.h).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/Unit1.h"
#include "app/random_seed.h"
#include "life/grid.h"
#include "life/random.h"
#include "platform/core/application.h"
#include "tests/reliability/soak/memory_use.h"
#include "tests/reliability/soak/soak_backend.h"

namespace {

constexpr std::int64_t PeakResidentSlackKiB = 512;
constexpr std::int64_t HeapSlackBytes = 16 * 1024;

struct Options {
  std::int64_t generations = 1'000'000;
  std::int64_t soups = 5;
  std::int64_t reports = 10;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::int64_t value = std::atoll(argv[i + 1]);
    if (value <= 0) return false;
    if (std::strcmp(argv[i], "--generations") == 0) {
      options.generations = value;
    } else if (std::strcmp(argv[i], "--soups") == 0) {
      options.soups = value;
    } else if (std::strcmp(argv[i], "--reports") == 0) {
      options.reports = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.reports <= options.generations &&
         options.soups <= options.generations;
}

// Soup k is seeded from the time of day 00:00:00.000 + k * 1 h 7 min 13.217 s.
platform::SystemTime SoupTime(std::int64_t k) {
  const std::int64_t ms = (k * 4'033'217) % 86'400'000;
  return {static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
          static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)};
}

int LiveCells() {
  int live = 0;
  for (const auto& column : Cells)
    for (const TCell& cell : column) live += IsLive(cell);
  return live;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--generations N] [--soups K] [--reports R]\n", argv[0]);
    return 2;
  }
  auto owned = std::make_unique<soak::SoakBackend>();
  soak::SoakBackend& backend = *owned;
  platform::Application().Initialize(std::move(owned));
  platform::Application().SetTitle("[Kibra]");
  platform::Application().CreateForm(Form1);

  const std::int64_t perSoup = options.generations / options.soups;
  const std::int64_t perReport = options.generations / options.reports;
  std::printf("soak: %lld generations of the full tick from %lld soups%s\n",
              static_cast<long long>(options.generations), static_cast<long long>(options.soups),
              soak::UnderAddressSanitizer() ? ", under AddressSanitizer" : "");
  std::printf("%12s %8s %12s %12s %12s %10s\n", "generation", "live", "RSS KiB", "peak KiB",
              "heap bytes", "gen/s");

  soak::MemoryUse warm{};
  bool flat = true;
  const auto started = std::chrono::steady_clock::now();
  auto lap = started;
  for (std::int64_t g = 0; g < options.generations; ++g) {
    if (g % perSoup == 0 && g / perSoup < options.soups) {
      backend.SetTime(SoupTime(g / perSoup));
      SeedRandomFromClock();
      SeedGrid();
    }
    backend.QueueTick();
    platform::Application().ProcessMessages();
    if ((g + 1) % perReport != 0) continue;

    const soak::MemoryUse use = soak::CurrentMemoryUse();
    const auto now = std::chrono::steady_clock::now();
    const double rate = perReport / std::chrono::duration<double>(now - lap).count();
    lap = now;
    std::printf("%12lld %8d %12lld %12lld %12lld %10.0f\n", static_cast<long long>(g + 1),
                LiveCells(), static_cast<long long>(use.ResidentKiB),
                static_cast<long long>(use.PeakResidentKiB), static_cast<long long>(use.HeapBytes),
                rate);
    std::fflush(stdout);
    if (g + 1 == perReport) {
      warm = use;
    } else {
      const bool peakFlat = soak::UnderAddressSanitizer() ||
                            use.PeakResidentKiB - warm.PeakResidentKiB <= PeakResidentSlackKiB;
      const bool heapFlat = use.HeapBytes - warm.HeapBytes <= HeapSlackBytes;
      flat = flat && peakFlat && heapFlat;
    }
  }
  const soak::MemoryUse end = soak::CurrentMemoryUse();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("soak: %.1f s; after warm-up peak RSS %lld -> %lld KiB%s, live heap %lld -> %lld "
              "bytes\n",
              seconds, static_cast<long long>(warm.PeakResidentKiB),
              static_cast<long long>(end.PeakResidentKiB),
              soak::UnderAddressSanitizer() ? " (not judged: the sanitizer's quarantine)" : "",
              static_cast<long long>(warm.HeapBytes), static_cast<long long>(end.HeapBytes));

  bool ok = flat;
  if (!flat) std::printf("soak: FAILED: memory grew after warm-up\n");
  if (Generation != static_cast<std::int32_t>(options.generations)) {
    std::printf("soak: FAILED: Generation is %d\n", Generation);
    ok = false;
  }
  if (backend.ErrorBoxes() != 0) {
    std::printf("soak: FAILED: %d error boxes\n", backend.ErrorBoxes());
    ok = false;
  }
  if (ok) std::printf("soak: flat, no error box, every tick generated\n");
  Form1.reset();
  BackBuffer.reset();
  return ok ? 0 : 1;
}
