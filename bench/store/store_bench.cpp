// Reads of the preferences are on the per-step path of the flight model; they must stay far
// below a microsecond and never allocate. Writes go to disk and are shown for comparison.
#include "platform/store/Preferences.h"

#include "support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace qd {
namespace {

namespace fs = std::filesystem;

// A store on a real file in a fresh temp folder, filled like a player's profile.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "qd-store-bench-XXXXXX").string();
        // mkdtemp writes the unique suffix over the six X's in place, so it needs a writable
        // string, and folder can take its path only after the call.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        prefs = Preferences::OpenFile(folder / Preferences::FileName);
        // The keys the read benchmarks look up must be among those stored here; with the two
        // strings and thirty map times the store holds 56 entries.
        const char* floats[] = {"SliderThrottle",          "SliderPitch",     "SliderRoll",      "SliderYaw",
                                "SliderCameraTilt",        "SliderCurveKey1", "SliderCurveKey2", "SliderMaxDroneTilt",
                                "SliderAngularDragAmount", "SliderMass"};
        const char* ints[] = {"ToggleStableAcro",
                              "ToggleScreenJoystick",
                              "Horizontal_Left_Inverted",
                              "Horizontal_Right_Inverted",
                              "Vertical_Left_Inverted",
                              "Vertical_Right_Inverted",
                              "ToggleThrottleMapping",
                              "ToggleThrottleTiltStable",
                              "ToggleThrottleReturn",
                              "Control",
                              "Camera",
                              "SystemStarted",
                              "LastRateDay",
                              "FinishedBattle"};
        for (const char* key : floats) prefs->SetFloat(key, 1.5f);
        for (const char* key : ints) prefs->SetInt(key, 1);
        prefs->SetString("Horizontal_Left", "Joystick 4");
        prefs->SetString("NickName", "pilot");
        for (int i = 0; i < 30; ++i) prefs->SetInt("Map" + std::to_string(i) + "_totalTime", i);
    }
    ~BenchStore() {
        // Members outlive the destructor's body, so the store is closed by hand before its folder
        // goes. The error_code overload keeps a failed removal from throwing out of a destructor.
        prefs.reset();
        std::error_code error;
        fs::remove_all(folder, error);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    Preferences& Prefs() { return *prefs; }

private:
    fs::path folder;
    std::unique_ptr<Preferences> prefs;
};

// Times one read per iteration against a filled store; DoNotOptimize keeps the compiler from
// dropping a read whose result is unused.
template <typename Read>
void MeasureReads(benchmark::State& state, Read read) {
    BenchStore store;
    const Preferences& prefs = store.Prefs();
    // Counted from here so that filling the store stays out of the average: 2000 allocations over
    // 1000 iterations would show as 2.
    const long before = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(read(prefs));
    state.counters["allocs_per_read"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}

// At 21 characters the key outgrows libstdc++'s 15-character inline buffer, so building a
// std::string from it would show in allocs_per_read.
void BM_GetInt(benchmark::State& state) {
    MeasureReads(state, [](const Preferences& p) { return p.GetInt("ToggleThrottleMapping"); });
}
BENCHMARK(BM_GetInt);

void BM_GetFloat(benchmark::State& state) {
    MeasureReads(state, [](const Preferences& p) { return p.GetFloat("SliderAngularDragAmount"); });
}
BENCHMARK(BM_GetFloat);

// The stored "Joystick 4" is short enough for the inline buffer of common std::string
// implementations; a longer value could give another count.
void BM_GetString(benchmark::State& state) {
    MeasureReads(state, [](const Preferences& p) { return p.GetString("Horizontal_Left").size(); });
}
BENCHMARK(BM_GetString);

// BenchStore must never store this key, or the lookup would no longer miss.
void BM_HasKeyAbsent(benchmark::State& state) {
    MeasureReads(state, [](const Preferences& p) { return p.HasKey("SentFirstLocation"); });
}
BENCHMARK(BM_HasKeyAbsent);

void BM_SetIntWriteThrough(benchmark::State& state) {
    BenchStore store;
    Preferences& prefs = store.Prefs();
    int value = 0;
    const long before = AllocationCount();
    // The values run 1, 2, 3, 0 and repeat, so from the second write on each differs from the one
    // before; the first equals the 1 stored by BenchStore.
    for (auto _ : state) prefs.SetInt("Camera", ++value & 3);
    state.counters["allocs_per_write"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SetIntWriteThrough);

void BM_SetIntInMemory(benchmark::State& state) {
    auto prefs = Preferences::InMemory();
    // With the key already present, each timed write replaces a value and none inserts; starting
    // at 0 makes even the first write, 1, a change.
    prefs->SetInt("Camera", 0);
    int value = 0;
    for (auto _ : state) prefs->SetInt("Camera", ++value & 3);
}
BENCHMARK(BM_SetIntInMemory);

}  // namespace
}  // namespace qd
