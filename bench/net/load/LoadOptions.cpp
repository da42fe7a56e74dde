/*
 * Reads the load generator's command line into a LoadOptions and writes its help text, both from
 * one table of options. Parsing looks up each option name in the table and hands the argument
 * after it to that entry's `take`, which checks and stores it. Rules that involve several options
 * run once the whole line is read, so the order of options does not matter to them. The help walks
 * the same table through `show`, so a new entry is parsed and documented at once.
 */
#include "LoadOptions.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/net/NetAddress.h"

namespace qd::load {
namespace {

// These bounds are checked before a value is narrowed to its option's type, so raising one must
// still fit that type. The fault for `--seconds` spells out 3600 in its text and has to change
// along with `kMaxSeconds`.
constexpr int kMaxRooms = 100000;
constexpr int kMaxThreads = 256;
constexpr int kMaxFps = 1000;
constexpr double kMaxSeconds = 3600;

// The number must take up the whole text: for "12x" `from_chars` stops at the x, short of `end`,
// and the result is empty. Leading spaces, a plus sign and values too large for long long fail as
// well; a minus sign is read, so callers check the lower bound.
std::optional<long long> Whole(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

// As with whole numbers, nothing may follow the value. `from_chars` also reads "1e3", "inf" and
// "nan", so callers must check the range in a way that turns NaN away.
std::optional<double> Decimal(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

// Empty items are kept, so "1,,2" gives three and the caller can refuse the gap. An empty text
// gives no items at all.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) items.push_back(item);
    // "1,2," holds an empty last item that getline does not report.
    if (!text.empty() && text.back() == ',') items.emplace_back();
    return items;
}

// A comma-separated list of whole numbers from `low` to `high`; false on anything else.
template <typename T>
bool WholeList(const std::string& text, long long low, long long high, std::vector<T>& out) {
    // Collected apart from `out`, so a bad item late in the list leaves the caller's values as
    // they were. Order and duplicates are kept.
    std::vector<T> values;
    for (const auto& item : Split(text)) {
        const auto v = Whole(item);
        if (!v || *v < low || *v > high) return false;
        values.push_back(static_cast<T>(*v));
    }
    if (values.empty()) return false;
    out = std::move(values);
    return true;
}

template <typename T>
std::string Join(const std::vector<T>& items) {
    std::ostringstream out;
    for (std::size_t i = 0; i < items.size(); ++i) out << (i ? "," : "") << items[i];
    return out.str();
}

// A stream prints up to six significant digits and drops trailing zeros, so 10.0 reads "10" where
// `std::to_string` would give "10.000000".
std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// One row of the table. `take` returns nothing on success; otherwise its text follows the option's
// name and a colon in the fault, so it should read well there.
struct Option {
    const char* name;
    const char* value;  // what the help calls its value; empty for a switch
    const char* meaning;
    // The value as set in `options`, for the help to show the defaults as they are.
    std::function<std::string(const LoadOptions&)> show;
    // Takes the value; gives the fault's wording (after the option's name) when it is not one.
    std::function<std::optional<std::string>(const std::string&, LoadOptions&)> take;
};

// Built on the first call and shared by parsing and help. The order of the entries is the order in
// which the help lists them.
const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"--spawn", "PATH",
         "start this server binary on loopback, one process per core of --core, and stop it at the end",
         [](const LoadOptions& o) { return o.spawn.empty() ? std::string("none") : o.spawn; },
         [](const std::string& v, LoadOptions& o) -> std::optional<std::string> {
             // An empty path must not get through: `CheckTogether` takes an empty `spawn` to mean
             // that the option was not given.
             if (v.empty()) return "needs a path";
             o.spawn = v;
             return std::nullopt;
         }},
        {"--core", "LIST",
         "cores the servers run on (with --spawn, pinned with taskset); the load's own threads keep off them",
         [](const LoadOptions& o) { return o.cores.empty() ? std::string("the last core") : Join(o.cores); },
         [](const std::string& v, LoadOptions& o) -> std::optional<std::string> {
             // The highest core number follows from the cores online: with 4 of them "0,3" is
             // taken and "4" is refused.
             const long cores = sysconf(_SC_NPROCESSORS_ONLN);
             if (!WholeList(v, 0, cores - 1, o.cores))
                 return "\"" + v + "\" is not a list of cores 0-" + std::to_string(cores - 1);
             return std::nullopt;
         }},
        {"--server-args", "\"ARGS\"", "more arguments for every spawned server, split at spaces (\"--ports 2\", say)",
         [](const LoadOptions& o) {
             std::string all;
             for (const auto& a : o.serverArgs) all += (all.empty() ? "" : " ") + a;
             return "\"" + all + "\"";
         },
         [](const std::string& v, LoadOptions& o) -> std::optional<std::string> {
             // Giving the option again replaces the earlier arguments instead of adding to them.
             o.serverArgs.clear();
             std::string word;
             // The added space ends the last word, which would otherwise never be stored. "--ports
             // 2" becomes "--ports" and "2"; several spaces in a row make no empty words, and
             // quotes have no special meaning.
             for (const char c : v + " ") {
                 if (c != ' ') {
                     word += c;
                 } else if (!word.empty()) {
                     o.serverArgs.push_back(std::move(word));
                     // A moved-from string has an unspecified value, so it is cleared before the
                     // next word is built.
                     word.clear();
                 }
             }
             return std::nullopt;
         }},
        {"--server", "HOST:PORT[,...]", "load servers already running instead; rooms go to each in turn",
         [](const LoadOptions& o) { return o.servers.empty() ? std::string("none") : Join(o.servers); },
         [](const std::string& v, LoadOptions& o) -> std::optional<std::string> {
             // Filled apart from `o.servers`, which changes only when every item has parsed. The
             // text is kept, not the parsed address.
             std::vector<std::string> servers;
             for (const auto& item : Split(v)) {
                 if (!NetAddress::Parse(item)) return "\"" + item + "\" is not HOST:PORT";
                 servers.push_back(item);
             }
             if (servers.empty()) return "needs HOST:PORT";
             o.servers = std::move(servers);
             return std::nullopt;
         }},
        {"--server-pid", "PID[,...]", "process ids of the --server processes, in the same order",
         [](const LoadOptions& o) {
             return o.serverPids.empty() ? std::string("none, and no server CPU") : Join(o.serverPids);
         },
         [](const std::string& v, LoadOptions& o) -> std::optional<std::string> {
             if (!WholeList(v, 1, 4194304, o.serverPids)) return "\"" + v + "\" is not a list of process ids";
             return std::nullopt;
         }},
        {"--rooms", "LIST", "the room counts R to measure, one after another, 8 clients each",
         [](const LoadOptions& o) { return Join(o.rooms); },
         [](const std::string& v, LoadOptions& o) -> std::optional<std::string> {
             if (!WholeList(v, 1, kMaxRooms, o.rooms)) {
                 return "\"" + v + "\" is not a list of room counts 1-" + std::to_string(kMaxRooms);
             }
             return std::nullopt;
         }},
        {"--seconds", "S", "length of each measured window", [](const LoadOptions& o) { return Number(o.seconds); },
         [](const std::string& v, LoadOptions& o) -> std::optional<std::string> {
             const auto s = Decimal(v);
             // Written as `!(*s > 0)` because every comparison with NaN is false: `*s <= 0` would
             // let it through. Infinity fails the upper bound.
             if (!s || !(*s > 0) || *s > kMaxSeconds)
                 return "\"" + v + "\" is not a number of seconds above 0 and up to 3600";
             o.seconds = *s;
             return std::nullopt;
         }},
        {"--threads", "N", "threads the clients are spread over",
         [](const LoadOptions& o) { return std::to_string(o.threads); },
         [](const std::string& v, LoadOptions& o) -> std::optional<std::string> {
             const auto n = Whole(v);
             if (!n || *n < 1 || *n > kMaxThreads)
                 return "\"" + v + "\" is not a thread count 1-" + std::to_string(kMaxThreads);
             o.threads = static_cast<int>(*n);
             return std::nullopt;
         }},
        {"--mode", "game|loop",
         "game: each client on a frame clock of its own at a random phase, taking in at its frame's start and "
         "sending at its end; loop: every thread passes over all its clients every 0.5 ms",
         [](const LoadOptions& o) { return std::string(o.pacing == Pacing::Game ? "game" : "loop"); },
         [](const std::string& v, LoadOptions& o) -> std::optional<std::string> {
             if (v == "game") {
                 o.pacing = Pacing::Game;
             } else if (v == "loop") {
                 o.pacing = Pacing::Loop;
             } else {
                 return "\"" + v + "\" is neither game nor loop";
             }
             return std::nullopt;
         }},
        {"--fps", "N", "frames per second of each client in game mode",
         [](const LoadOptions& o) { return std::to_string(o.fps); },
         [](const std::string& v, LoadOptions& o) -> std::optional<std::string> {
             const auto n = Whole(v);
             // The lower bound of 1 also keeps `CheckTogether` from dividing by zero when it works
             // out a frame's length.
             if (!n || *n < 1 || *n > kMaxFps) return "\"" + v + "\" is not a frame rate 1-" + std::to_string(kMaxFps);
             o.fps = static_cast<int>(*n);
             return std::nullopt;
         }},
        {"--frame-work", "MS", "milliseconds from a frame's start to its end in game mode (less than a frame)",
         [](const LoadOptions& o) { return Number(o.frameWorkMs); },
         [](const std::string& v, LoadOptions& o) -> std::optional<std::string> {
             const auto ms = Decimal(v);
             // 1000 ms is a frame at 1 fps, the longest there can be. The real limit depends on
             // `--fps`, which may come later on the line: 20 ms passes here but is refused by
             // `CheckTogether` at 60 fps, where a frame lasts about 16.7 ms.
             if (!ms || !(*ms >= 0) || *ms >= 1000)
                 return "\"" + v + "\" is not a number of milliseconds from 0 up to a frame";
             o.frameWorkMs = *ms;
             return std::nullopt;
         }},
    };
    return options;
}

// Rules between options, once every one has been read.
std::optional<std::string> CheckTogether(const LoadOptions& o) {
    // The first broken rule is the one reported. Past the first two checks exactly one of `spawn`
    // and `servers` is set, which the later ones build on.
    if (o.spawn.empty() && o.servers.empty()) return "give --server HOST:PORT or --spawn PATH";
    if (!o.spawn.empty() && !o.servers.empty()) return "--spawn and --server exclude each other";
    // Must come before the count check, which would otherwise compare the pids with an empty
    // server list and complain about 0 servers.
    if (!o.spawn.empty() && !o.serverPids.empty()) return "--server-pid goes with --server, not with --spawn";
    if (!o.serverPids.empty() && o.serverPids.size() != o.servers.size()) {
        return "--server-pid names " + std::to_string(o.serverPids.size()) + " processes for " +
               std::to_string(o.servers.size()) + " servers";
    }
    // Work as long as a frame is refused too. `FrameSchedule` can mark an end only as falling in
    // the period right after its start, which holds while the work is shorter than the period. The
    // rule applies in loop mode as well.
    if (o.frameWorkMs >= 1000.0 / o.fps) {
        return "--frame-work " + std::to_string(o.frameWorkMs) + " ms does not fit in a frame of " +
               std::to_string(o.fps) + " fps";
    }
    return std::nullopt;
}

}  // namespace

// On false, `fault` holds the reason and `options` is untouched. On true, look at `help` first: in
// that case the rules between options have not been checked, and there may be no server to load.
bool ParseLoadOptions(const std::vector<std::string>& arguments, LoadOptions& options, std::string& fault) {
    // Asked for help, one gets it whatever else the line holds.
    if (std::any_of(arguments.begin(), arguments.end(),
                    [](const std::string& a) { return a == "--help" || a == "-h"; })) {
        options = LoadOptions{};
        options.help = true;
        return true;
    }
    LoadOptions o;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const auto& table = Options();
        // The whole argument has to equal the name, so "--rooms=5" is unknown; the value must be
        // an argument of its own.
        const auto it = std::find_if(table.begin(), table.end(), [&](const Option& opt) { return a == opt.name; });
        if (it == table.end()) {
            fault = "unknown option " + a + " (--help lists them)";
            return false;
        }
        if (i + 1 >= arguments.size()) {
            fault = a + " needs a value (" + it->value + ")";
            return false;
        }
        // Steps over the value whatever it looks like, so that `--server-args` can be given text
        // that itself starts with dashes. When an option is repeated, the last one counts.
        if (const auto wrong = it->take(arguments[++i], o)) {
            fault = a + ": " + *wrong;
            return false;
        }
    }
    if (const auto wrong = CheckTogether(o)) {
        fault = *wrong;
        return false;
    }
    options = std::move(o);
    return true;
}

std::string LoadHelp() {
    std::string text =
        "quadrift-load: R rooms of 8 clients on a room server, each client writing a 32-byte state 15 times a\n"
        "second to the 7 others. For each R it prints the clients that joined, the server's CPU, the one-way\n"
        "latency of the writes (p50, p99, max), the share delivered, the UDP bytes per write and its own CPU.\n"
        "\n"
        "usage: quadrift-load --spawn PATH [--core LIST] [options]\n"
        "       quadrift-load --server HOST:PORT[,...] [--server-pid PID[,...]] [options]\n"
        "\n";
    // The left column is as wide as the longest name and value together, found before any row is
    // written. `--server HOST:PORT[,...]` sets it to 24, so meanings start after 28 characters and
    // have 72 left.
    std::size_t width = 0;
    for (const auto& o : Options())
        width = std::max(width, std::string(o.name).size() + 1 + std::string(o.value).size());
    // The meanings are wrapped into a column of their own.
    constexpr std::size_t kColumns = 100;
    // `left` must not be longer than `width + 2`, or the unsigned subtraction wraps round to a
    // huge padding.
    auto line = [&](const std::string& left, const std::string& right) {
        std::string row = "  " + left + std::string(width + 2 - left.size(), ' ');
        const std::size_t indent = row.size();
        std::istringstream words(right);
        std::string word;
        bool first = true;
        while (words >> word) {
            // A word too long for the column stays whole on a row of its own: with `first` set no
            // break is made, so no row is left without words.
            if (!first && row.size() + 1 + word.size() > kColumns) {
                text += row + "\n";
                row = std::string(indent, ' ');
                first = true;
            }
            row += (first ? "" : " ") + word;
            first = false;
        }
        text += row + "\n";
    };
    for (const auto& o : Options())
        line(std::string(o.name) + " " + o.value, std::string(o.meaning) + " (default: " + o.show(LoadOptions{}) + ")");
    // Added by hand because `--help` takes no value and is handled before the table is consulted.
    line("--help", "print this and exit");
    return text;
}

}  // namespace qd::load
