// Run by hand: build-test/bench/korvane_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include "app/app_state.h"
#include "display/palette.h"
#include "display/screen.h"

namespace {

void BM_WelcomeScreen(benchmark::State& state) {
    korvane::screen = {};
    korvane::set_fixed_palette_entries();
    for (auto _ : state) {
        korvane::show_welcome_screen();
        benchmark::DoNotOptimize(korvane::screen.pixels.data());
    }
}
BENCHMARK(BM_WelcomeScreen);

void BM_PrintScreenOfText(benchmark::State& state) {
    korvane::screen = {};
    const std::string line(80, 'K');
    for (auto _ : state) {
        korvane::locate(1, 1);
        for (int row = 0; row < 29; ++row) korvane::print_text(line, false), korvane::locate(row + 2, 1);
        benchmark::DoNotOptimize(korvane::screen.pixels.data());
    }
}
BENCHMARK(BM_PrintScreenOfText);

}  // namespace
