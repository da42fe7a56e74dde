// How long a map takes to load as it grows: its file read and checked, then its scene built,
// started and taken down again, for 1k, 10k and 100k obstacles. Both should grow with the count
// (times its logarithm at most), never with its square.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "content/GameContent.h"
#include "content/map/MapBuilder.h"
#include "content/map/MapLoader.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(QD_SOURCE_DIR) / "content";

// Field with `count` trees scattered over it in place of its own obstacles.
std::string FieldWithTrees(int count) {
    std::ifstream in(kContent / "maps" / "field.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string key = "\"obstacles\": [";
    const auto from = text.find(key) + key.size();
    const auto to = text.find(']', text.find("\n  ]", from));
    std::mt19937 random(1);
    std::uniform_real_distribution<double> at(-190.0, 190.0);
    std::string trees;
    for (int i = 0; i < count; ++i) {
        trees += (i ? ",\n" : "\n") + std::string("    {\"kind\": \"tree\", \"position\": [") +
                 std::to_string(at(random)) + ", 0, " + std::to_string(at(random)) + "], \"size\": [1, 6]}";
    }
    text.replace(from, to - from, trees + "\n  ");
    return text;
}

void MapParse(benchmark::State& state) {
    const std::string text = FieldWithTrees(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const qd::MapData map = qd::ParseMap(text, "field.json");
        benchmark::DoNotOptimize(map.obstacles.size());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(MapParse)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void MapSceneBuildStartAndTeardown(benchmark::State& state) {
    const qd::MapData map = qd::ParseMap(FieldWithTrees(static_cast<int>(state.range(0))), "field.json");
    qd::App app;
    qd::RegisterGame(app, kContent);
    for (auto _ : state) {
        qd::Scene scene(app, "Field");
        qd::BuildMap(scene, map);
        scene.RunStarts();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(MapSceneBuildStartAndTeardown)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
