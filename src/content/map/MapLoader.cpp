// Reads a map file: one parser for the whole format, kept in one file so that every key is
// checked, and every fault named, the same way (the file's path, the key's path, what was
// expected); it runs a little over the house's length for it.
#include "content/map/MapLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <tuple>
#include <unordered_map>

#include "content/ContentError.h"
#include "content/ContentJson.h"
#include "content/map/ProceduralTerrain.h"
#include "platform/math/Numeric.h"

namespace qd {

namespace {

using Json = nlohmann::json;

// Checked once the whole pad list has been read, so a fault in a single pad is reported before a
// list that is too short.
constexpr int kMinimumLaunchPads = 4;
// The most samples along either side, for written heights and procedural ground alike, so a grid
// holds at most 129 x 129 = 16641 heights.
constexpr int kMaximumResolution = 129;
constexpr float kMaximumTerrainSize = 10000.0f;
// Pads closer than this share their footing; the builder's pads are 1.2 m across.
constexpr float kPadSpacing = 1.5f;
// In seconds, and inclusive: a battle of exactly 3600 passes.
constexpr float kLongestBattle = 3600.0f;

// Far past what a map needs, short of what takes the game its memory or the player's patience.
constexpr ContentLimits kMapLimits{std::size_t{64} << 20, 16};
// These caps go to Reader::Array, which tests an array's length before its first entry is read. A
// list exactly at its cap passes.
constexpr std::size_t kMostObstacles = 100000;
constexpr std::size_t kMostScenery = 100000;
// Counted for each course by itself, not over the map.
constexpr std::size_t kMostGates = 10000;
constexpr std::size_t kMostWater = 1000;
constexpr std::size_t kMostLaunchPads = 1000;
constexpr std::size_t kMostCourses = 100;
constexpr std::size_t kMostMovers = 1000;
constexpr std::size_t kMostCameras = 100;
// Hills and flats are counted apart, so a ground may have up to 1000 of each.
constexpr std::size_t kMostTerrainShapes = 1000;

// Names the flying scene gives its own objects; a course or camera of the same name would hide
// them from lookups by name.
constexpr std::string_view kReservedNames[] = {"Canvas",      "Ghost drones", "Racing Drone", "Map",
                                               "Terrain",     "Range Centre", "Water",        "Obstacles",
                                               "Launch Pads", "Courses",      "Cameras"};

// An empty path stands for the top level, so Join("", "name") gives "name" without a leading dot,
// while Join("terrain", "size") gives "terrain.size".
std::string Join(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

// Counts from 0 and nests with Join: gate 3 of the first course comes out as
// "courses[0].gates[3]".
std::string Index(const std::string& where, std::size_t i) { return where + "[" + std::to_string(i) + "]"; }

// A stream drops trailing zeros and keeps six significant digits, so a limit reads "3600" where
// std::to_string would give "3600.000000".
std::string Show(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Checked access to JSON values. Each reader takes a value and its path, and either returns it in
// the wanted type or ends in Fail, so the parser never goes on with a half-valid value. It holds
// nothing but the source name, so one instance serves the whole parse.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // Builds the one-line form that MapError describes. Since it never returns, the code after a
    // failed check may rely on the condition it tested.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw MapError(source_ + ": " + (where.empty() ? std::string("(top level)") : where) + ": " + what);
    }

    // Every required key present and nothing else but the optional ones.
    void Keys(const Json& object, const std::string& where, std::initializer_list<std::string_view> required,
              std::initializer_list<std::string_view> optional = {}) const {
        // Parsers call Keys before they index an object: operator[] on a const Json has no defined
        // result for a missing key, so the required keys must be known to exist first.
        if (!object.is_object()) Fail(where, "expected an object");
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string& key = it.key();
            const auto known = [&](std::initializer_list<std::string_view> list) {
                return std::find(list.begin(), list.end(), key) != list.end();
            };
            if (known(required) || known(optional)) continue;
            // The list is put together only once a key has turned out unknown, and names the
            // required keys before the optional ones.
            std::string list;
            for (auto group : {required, optional})
                for (std::string_view k : group) list += (list.empty() ? "" : ", ") + std::string(k);
            Fail(Join(where, key), "unknown key (known here: " + list + ")");
        }
        // After the unknown keys: a misspelt key reads better as unknown than its intended
        // spelling as missing.
        for (std::string_view key : required)
            if (!object.contains(key)) Fail(Join(where, key), "missing");
    }

    // Hands back the same array it was given, so a caller can check it and bind it in one step.
    const Json& Array(const Json& j, const std::string& where, std::size_t most) const {
        if (!j.is_array()) Fail(where, "expected an array");
        if (j.size() > most)
            Fail(where, "expected at most " + std::to_string(most) + " entries, found " + std::to_string(j.size()));
        return j;
    }

    float Number(const Json& j, const std::string& where) const {
        // The spelled-out return type makes the lambda return a reference; without it the path
        // would be copied for each number read.
        return NumberAt(j, [&]() -> const std::string& { return where; });
    }

    // The same, with the key's path made only for a fault: a ground's heights are thousands of
    // numbers.
    template <class Where>
    float NumberAt(const Json& j, const Where& where) const {
        if (!j.is_number()) Fail(where(), "expected a number");
        // The tests run on the double, before the cast: a value such as 1e300 does not fit a
        // float, and converting it would be undefined. The limit of 1e7 is itself allowed, and
        // floats still hold whole numbers exactly at that size.
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::abs(d) > 1e7) Fail(where(), "expected a number of sensible size");
        return static_cast<float>(d);
    }

    float Positive(const Json& j, const std::string& where) const {
        const float v = Number(j, where);
        // Tests the float, not the double from the file: 1e-60 is above 0 as a double but becomes
        // 0 in the cast, and is refused here.
        if (!(v > 0.0f)) Fail(where, "expected a number above 0, found " + Show(v));
        return v;
    }

    float NonNegative(const Json& j, const std::string& where) const {
        const float v = Number(j, where);
        if (v < 0.0f) Fail(where, "expected a number of 0 or more, found " + Show(v));
        return v;
    }

    int Integer(const Json& j, const std::string& where, int low, int high) const {
        const std::string range = "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        // A number written with a decimal point is not an integer to the JSON library, so 3.0 is
        // refused just as 3.5 is.
        if (!j.is_number_integer()) Fail(where, range);
        // Compared as a long long and narrowed only afterwards, so 10000000000 is reported as out
        // of range instead of being cut down to some other int.
        const auto v = j.get<long long>();
        if (v < low || v > high) Fail(where, range + ", found " + std::to_string(v));
        return static_cast<int>(v);
    }

    bool Bool(const Json& j, const std::string& where) const {
        if (!j.is_boolean()) Fail(where, "expected true or false");
        return j.get<bool>();
    }

    std::string Name(const Json& j, const std::string& where) const {
        if (!j.is_string()) Fail(where, "expected a text");
        std::string s = j.get<std::string>();
        // A name made of spaces alone counts as empty. Spaces around other text are kept as
        // written.
        if (s.empty() || s.find_first_not_of(' ') == std::string::npos) Fail(where, "expected a non-empty name");
        return s;
    }

    Vector3 Vec3(const Json& j, const std::string& where) const {
        // The order matters: the type and length are settled before j[0] to j[2] are touched.
        // Number then still applies its size limit to each component.
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            Fail(where, "expected an array of 3 numbers");
        return {Number(j[0], where), Number(j[1], where), Number(j[2], where)};
    }

    Vector2 Vec2(const Json& j, const std::string& where) const {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            Fail(where, "expected an array of 2 numbers");
        return {Number(j[0], where), Number(j[1], where)};
    }

    Color Colour(const Json& j, const std::string& where) const {
        const bool shape = j.is_array() && (j.size() == 3 || j.size() == 4) &&
                           std::all_of(j.begin(), j.end(), [](const Json& c) { return c.is_number(); });
        if (!shape) Fail(where, "expected an array of 3 or 4 numbers from 0 to 1");
        // Starts at 1 throughout so that a colour of three numbers comes out opaque: [0.2, 0.4,
        // 0.1] leaves c[3] at 1.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            c[i] = Number(j[i], where);
            if (c[i] < 0.0f || c[i] > 1.0f) Fail(where, "expected an array of 3 or 4 numbers from 0 to 1");
        }
        return {c[0], c[1], c[2], c[3]};
    }

    template <class T, class Read>
    T Optional(const Json& object, std::string_view key, const std::string& where, T fallback, Read read) const {
        // A missing key returns the fallback as it stands, without passing it through `read`, so
        // defaults must already be valid. A key that is present but null is not missing: it goes
        // to `read` and fails there on its type.
        auto it = object.find(key);
        return it == object.end() ? fallback : read(*it, Join(where, key));
    }

private:
    std::string source_;
};

// The launch pads by the square of the ground they stand on, a square as wide as the spacing
// they keep: a pad can only be too near one in its own square or the eight round it.
class PadGrid {
public:
    // Finds the pad with the lowest index that is closer than the spacing, not the closest one, so
    // the message names the same pad whatever order the squares are searched in. `pads` must be
    // the list whose indices were given to Add.
    std::optional<std::size_t> Near(Vector2 at, const std::vector<MapLaunchPad>& pads) const {
        const auto [cx, cz] = Cell(at);
        std::optional<std::size_t> nearest;
        // Neighbouring squares are needed because a close pair can straddle an edge: x = 1.4 falls
        // in square 0 and x = 1.6 in square 1, though they are 0.2 m apart.
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dz = -1; dz <= 1; ++dz) {
                const auto found = cells_.find(Key(cx + dx, cz + dz));
                if (found == cells_.end()) continue;
                for (std::size_t k : found->second) {
                    const Vector3& p = pads[k].position;
                    // Strictly less, so two pads exactly 1.5 m apart are accepted. Only x and z
                    // count; a difference in height does not separate pads.
                    if ((Vector2{p.x, p.z} - at).Magnitude() < kPadSpacing && (!nearest || k < *nearest)) nearest = k;
                }
            }
        return nearest;
    }
    void Add(Vector2 at, std::size_t index) {
        const auto [cx, cz] = Cell(at);
        cells_[Key(cx, cz)].push_back(index);
    }

private:
    static std::pair<long long, long long> Cell(Vector2 at) {
        // Rounds down rather than towards zero, so squares are equally wide on both sides of the
        // origin: x = -0.1 belongs to square -1, x = 0.1 to square 0. The Vector2's y carries the
        // world z.
        return {static_cast<long long>(std::floor(at.x / kPadSpacing)),
                static_cast<long long>(std::floor(at.y / kPadSpacing))};
    }
    static std::uint64_t Key(long long x, long long z) {
        // Puts x in the upper 32 bits and z in the lower. The mask is there for negative z, whose
        // sign bits would otherwise spill into x's half. Pads are tested against the terrain
        // first, which keeps square numbers to a few thousand, so different squares get different
        // keys.
        return (static_cast<std::uint64_t>(x) << 32) ^ (static_cast<std::uint64_t>(z) & 0xffffffffull);
    }
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
};

// Turns one parsed document into a MapData, filling map_ section by section. Later sections are
// checked against what earlier ones stored, so the order in Parse is part of the rules. An
// instance is good for one Parse, which moves the result out.
class MapParser {
public:
    // r_ takes its copy of the source in the initialiser list, before the body moves the string
    // into map_.
    MapParser(const Json& root, std::string source) : r_(source), root_(root) { map_.source = std::move(source); }

    // Throws MapError at the first fault, so a returned map has passed the checks in full and
    // nothing partial gets out.
    MapData Parse() {
        r_.Keys(root_, "", {"name", "terrain", "launchPads", "cameras", "range", "battles", "maxPlayers"},
                {"water", "obstacles", "courses", "scenery", "movers", "battleType", "battleTimer", "raceLaps"});
        map_.name = r_.Name(root_["name"], "name");
        // Must come before any section with positions, since Position and InsideTerrain ask
        // map_.terrain whether a point lies on it.
        ParseTerrain(root_["terrain"], "terrain");
        // Goes before the launch pads and courses, because InsideRange measures pads and gates
        // against the centre and radius set here.
        ParseRange(root_["range"], "range");
        // Water precedes the launch pads because WaterAt searches map_.water: read later, a pad
        // standing in a pond would pass. Like the other optional sections, a missing list leaves
        // the vector empty.
        if (auto it = root_.find("water"); it != root_.end()) {
            r_.Array(*it, "water", kMostWater);
            for (std::size_t i = 0; i < it->size(); ++i) ParseWater((*it)[i], Index("water", i), i);
        }
        if (auto it = root_.find("obstacles"); it != root_.end()) {
            r_.Array(*it, "obstacles", kMostObstacles);
            for (std::size_t i = 0; i < it->size(); ++i) ParseObstacle((*it)[i], Index("obstacles", i));
        }
        ParseLaunchPads(root_["launchPads"], "launchPads");
        if (auto it = root_.find("courses"); it != root_.end()) {
            r_.Array(*it, "courses", kMostCourses);
            for (std::size_t i = 0; i < it->size(); ++i) ParseCourse((*it)[i], Index("courses", i));
        }
        if (auto it = root_.find("scenery"); it != root_.end()) {
            r_.Array(*it, "scenery", kMostScenery);
            for (std::size_t i = 0; i < it->size(); ++i) ParsePlant((*it)[i], Index("scenery", i));
        }
        if (auto it = root_.find("movers"); it != root_.end()) {
            r_.Array(*it, "movers", kMostMovers);
            for (std::size_t i = 0; i < it->size(); ++i) ParseMover((*it)[i], Index("movers", i));
        }
        const Json& cameras = r_.Array(root_["cameras"], "cameras", kMostCameras);
        for (std::size_t i = 0; i < cameras.size(); ++i) ParseCamera(cameras[i], Index("cameras", i));
        if (map_.cameras.size() < 2)
            r_.Fail("cameras", "expected at least 2 camera placements, found " + std::to_string(map_.cameras.size()));
        map_.battles = r_.Bool(root_["battles"], "battles");
        // Taken after ParseLaunchPads, as the player count is bounded twice: by 1 to 64, then by
        // the pads. With four pads, a maxPlayers of 5 passes the first test and fails the second.
        const int pads = static_cast<int>(map_.launchPads.size());
        map_.maxPlayers = r_.Integer(root_["maxPlayers"], "maxPlayers", 1, 64);
        if (map_.maxPlayers > pads)
            r_.Fail("maxPlayers",
                    std::to_string(map_.maxPlayers) + " is more than the " + std::to_string(pads) + " launch pads");
        ParseBattleKind();
        if (auto it = root_.find("raceLaps"); it != root_.end()) map_.raceLaps = r_.Integer(*it, "raceLaps", 1, 99);
        // map_ is a member, so a plain return would copy the whole map; the move leaves the parser
        // spent.
        return std::move(map_);
    }

private:
    // Reads the two optional battle settings. Each one that is absent keeps the default MapData
    // gives it: type 0 and 120 seconds.
    void ParseBattleKind() {
        if (auto it = root_.find("battleType"); it != root_.end()) {
            // The position in this list becomes the stored number, so the order must match
            // Game::BattleType: "risk" is stored as 2. Add a new type at the same place in both.
            static constexpr std::string_view kTypes[] = {"teamOnTeam", "pointDefence", "risk", "arena"};
            // Asking is_string first keeps a number or a list on the same path as an unknown word;
            // get would otherwise throw the JSON library's own exception, which is not a MapError.
            const auto known =
                std::find(std::begin(kTypes), std::end(kTypes), it->is_string() ? it->get<std::string>() : "");
            if (known == std::end(kTypes))
                r_.Fail("battleType", "expected \"teamOnTeam\", \"pointDefence\", \"risk\" or \"arena\"");
            map_.battleType = static_cast<int>(known - std::begin(kTypes));
        }
        if (auto it = root_.find("battleTimer"); it != root_.end()) {
            map_.battleTimer = r_.Positive(*it, "battleTimer");
            if (map_.battleTimer > kLongestBattle)
                r_.Fail("battleTimer",
                        "expected at most " + Show(kLongestBattle) + " seconds, found " + Show(map_.battleTimer));
        }
    }

    // Accepts two kinds of ground: written heights, whose rows give the resolution, or a
    // procedural description, which needs "resolution" beside it. Keys can't express that
    // dependence, so both keys are optional there and the rules are checked by hand below.
    void ParseTerrain(const Json& j, const std::string& where) {
        r_.Keys(j, where, {"size"}, {"resolution", "heights", "procedural", "colour"});
        const Vector2 size = r_.Vec2(j["size"], Join(where, "size"));
        if (!(size.x > 0.0f && size.y > 0.0f && size.x <= kMaximumTerrainSize && size.y <= kMaximumTerrainSize))
            r_.Fail(Join(where, "size"), "expected sizes above 0 and at most " + Show(kMaximumTerrainSize) + " m");
        map_.terrainColour = r_.Optional(j, "colour", where, map_.terrainColour,
                                         [&](const Json& c, const std::string& w) { return r_.Colour(c, w); });
        const bool explicitHeights = j.contains("heights");
        const bool procedural = j.contains("procedural");
        // Equal flags mean both keys or neither, so one comparison refuses both cases.
        if (explicitHeights == procedural) r_.Fail(where, "expected exactly one of \"heights\" and \"procedural\"");
        if (explicitHeights) {
            // Refused rather than ignored, since the file could otherwise state a resolution that
            // its rows contradict.
            if (j.contains("resolution"))
                r_.Fail(Join(where, "resolution"), "not used with \"heights\": the rows give the resolution");
            ParseHeights(j["heights"], Join(where, "heights"), size);
            return;
        }
        if (!j.contains("resolution")) r_.Fail(Join(where, "resolution"), "missing");
        const std::string resWhere = Join(where, "resolution");
        const Json& res = j["resolution"];
        if (!res.is_array() || res.size() != 2) r_.Fail(resWhere, "expected an array of 2 whole numbers");
        const int countX = r_.Integer(res[0], resWhere, 2, kMaximumResolution);
        const int countZ = r_.Integer(res[1], resWhere, 2, kMaximumResolution);
        const ProceduralTerrain shape = ParseProcedural(j["procedural"], Join(where, "procedural"));
        // The lambda holds copies and not references: the locals end with this method, while the
        // terrain that receives the function lives on in map_.
        map_.terrain = MapTerrain(countX, countZ, size.x, size.y, [shape, countX, countZ, size] {
            return shape.Generate(countX, countZ, size.x, size.y).Heights();
        });
    }

    // Each row of the array runs along x and the rows follow one another along z. Three rows of
    // five numbers give countX 5, a z count of 3 and 15 heights, where the sample at (col, row) is
    // heights[row * 5 + col].
    void ParseHeights(const Json& j, const std::string& where, Vector2 size) {
        r_.Array(j, where, kMaximumResolution);
        if (j.size() < 2 || j.size() > kMaximumResolution)
            r_.Fail(where, "expected from 2 to " + std::to_string(kMaximumResolution) + " rows");
        // The row count was checked just above, so j[0] exists. The first row sets the width that
        // the others must match; rows of unequal length would shift later samples in the flat
        // list.
        const Json& first = j[0];
        if (!first.is_array() || first.size() < 2 || first.size() > kMaximumResolution)
            r_.Fail(Index(where, 0), "expected from 2 to " + std::to_string(kMaximumResolution) + " numbers");
        const std::size_t countX = first.size();
        std::vector<float> heights;
        heights.reserve(countX * j.size());
        for (std::size_t row = 0; row < j.size(); ++row) {
            const std::string rowWhere = Index(where, row);
            if (!j[row].is_array() || j[row].size() != countX)
                r_.Fail(rowWhere, "expected " + std::to_string(countX) + " numbers, as many as the first row");
            for (std::size_t col = 0; col < countX; ++col)
                heights.push_back(r_.NumberAt(j[row][col], [&] { return Index(rowWhere, col); }));
        }
        map_.terrain =
            MapTerrain(static_cast<int>(countX), static_cast<int>(j.size()), size.x, size.y, std::move(heights));
    }

    // Nothing is required: an empty object yields base 0, seed 0, roughness 0, a roughness scale
    // of 50 and no hills or flats.
    ProceduralTerrain ParseProcedural(const Json& j, const std::string& where) {
        r_.Keys(j, where, {}, {"base", "seed", "roughness", "roughnessScale", "hills", "flats"});
        ProceduralTerrain p;
        const auto number = [&](const Json& v, const std::string& w) { return r_.Number(v, w); };
        p.base = r_.Optional(j, "base", where, 0.0f, number);
        // The upper bound of 2^30 fits an int and the lower bound is 0, so the cast to unsigned
        // keeps the value.
        p.seed = static_cast<std::uint32_t>(r_.Optional(
            j, "seed", where, 0, [&](const Json& v, const std::string& w) { return r_.Integer(v, w, 0, 1 << 30); }));
        p.roughness = r_.Optional(j, "roughness", where, 0.0f,
                                  [&](const Json& v, const std::string& w) { return r_.NonNegative(v, w); });
        p.roughnessScale = r_.Optional(j, "roughnessScale", where, 50.0f,
                                       [&](const Json& v, const std::string& w) { return r_.Positive(v, w); });
        if (auto it = j.find("hills"); it != j.end()) {
            const std::string hillsWhere = Join(where, "hills");
            r_.Array(*it, hillsWhere, kMostTerrainShapes);
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& h = (*it)[i];
                const std::string w = Index(hillsWhere, i);
                // The radius must be above 0, but the height may have either sign. Centres are not
                // tested against the terrain, which isn't built yet at this point, so a hill may
                // be centred beyond the edge.
                r_.Keys(h, w, {"centre", "radius", "height"});
                p.hills.push_back({r_.Vec2(h["centre"], Join(w, "centre")), r_.Positive(h["radius"], Join(w, "radius")),
                                   r_.Number(h["height"], Join(w, "height"))});
            }
        }
        if (auto it = j.find("flats"); it != j.end()) {
            const std::string flatsWhere = Join(where, "flats");
            r_.Array(*it, flatsWhere, kMostTerrainShapes);
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& f = (*it)[i];
                const std::string w = Index(flatsWhere, i);
                r_.Keys(f, w, {"centre", "radius"}, {"height"});
                ProceduralTerrain::Flat flat;
                flat.centre = r_.Vec2(f["centre"], Join(w, "centre"));
                flat.radius = r_.Positive(f["radius"], Join(w, "radius"));
                // Set only when the key is given; otherwise the field keeps the default of its
                // type.
                if (f.contains("height")) flat.height = r_.Number(f["height"], Join(w, "height"));
                p.flats.push_back(flat);
            }
        }
        return p;
    }

    // Takes world x and z as a Vector2, so at.y is z and no height is involved. It reads
    // map_.terrain, and so has a meaning only after ParseTerrain.
    void InsideTerrain(Vector2 at, const std::string& where) const {
        if (!map_.terrain.Contains(at.x, at.y))
            r_.Fail(where, "(" + Show(at.x) + ", " + Show(at.y) + ") is outside the terrain, which spans " +
                               Show(map_.terrain.SizeX()) + " x " + Show(map_.terrain.SizeZ()) + " m about the origin");
    }

    // Measures along the ground, leaving height out. A point exactly on the radius counts as
    // inside.
    void InsideRange(Vector2 at, const std::string& where) const {
        const float d = (at - map_.rangeCentre).Magnitude();
        if (d > map_.rangeRadius)
            r_.Fail(where, "lies " + Show(d) + " m from the range centre, outside the range radius of " +
                               Show(map_.rangeRadius) + " m");
    }

    // Whether a point lies over the area of a water volume.
    const MapWater* WaterAt(Vector2 at) const {
        // The first volume in file order wins where several overlap. The surface height plays no
        // part, so a pad placed high above a pond still counts as being over it.
        for (const MapWater& w : map_.water) {
            const Vector2 d = at - w.centre;
            if (w.shape == MapWater::Shape::Cylinder) {
                if (d.Magnitude() <= w.radius) return &w;
                continue;
            }
            // Turning the offset by the opposite angle lets the box be tested as if unrotated.
            // With yaw 90 and size (10, 2), the offset (0, 4) becomes lx = -4, lz = 0 and is
            // inside, while (4, 0) becomes lx = 0, lz = 4 and is outside.
            const float yaw = -w.yaw * Numeric::Deg2Rad;  // into the box's own axes
            const float lx = d.x * std::cos(yaw) + d.y * std::sin(yaw);
            const float lz = -d.x * std::sin(yaw) + d.y * std::cos(yaw);
            if (std::abs(lx) <= w.size.x * 0.5f && std::abs(lz) <= w.size.y * 0.5f) return &w;
        }
        return nullptr;
    }

    // With `onGround`, a point below the ground is a slip of the pen.
    std::pair<Vector3, bool> Position(const Json& j, const std::string& where, float lowestOffset) const {
        // `lowestOffset` says how far the thing reaches below its position: 0 for something placed
        // by its foot, half the height for something placed by its centre, negative where sinking
        // in is allowed.
        const Vector3 p = r_.Vec3(j["position"], Join(where, "position"));
        const bool onGround =
            r_.Optional(j, "onGround", where, true, [&](const Json& v, const std::string& w) { return r_.Bool(v, w); });
        InsideTerrain({p.x, p.z}, Join(where, "position"));
        // Half a metre of sinking is tolerated. A gate with a half height of 1.5 passes at y =
        // 1.0, which reaches exactly -0.5, and fails at 0.8 with "reaches 0.7 m". World heights
        // skip this test, as they are not measured from the ground.
        if (onGround && p.y - lowestOffset < -0.5f)
            r_.Fail(Join(where, "position"),
                    "reaches " + Show(lowestOffset - p.y) + " m below the ground (y is the height above the ground)");
        return {p, onGround};
    }

    // The centre must lie on the terrain; the radius is free to reach past its edge.
    void ParseRange(const Json& j, const std::string& where) {
        r_.Keys(j, where, {"centre", "radius"});
        map_.rangeCentre = r_.Vec2(j["centre"], Join(where, "centre"));
        map_.rangeRadius = r_.Positive(j["radius"], Join(where, "radius"));
        InsideTerrain(map_.rangeCentre, Join(where, "centre"));
    }

    void ParseWater(const Json& j, const std::string& where, std::size_t index) {
        // Keys runs twice. This pass lets through the keys of either shape so that "shape" can be
        // read; the pass inside the branch then holds the object to that shape's own keys, so a
        // "radius" on a box is reported as unknown along with the keys a box does take.
        r_.Keys(j, where, {"shape"}, {"centre", "size", "radius", "yaw", "surface", "depth", "name", "colour"});
        MapWater w;
        const std::string shape = r_.Name(j["shape"], Join(where, "shape"));
        if (shape == "box") {
            w.shape = MapWater::Shape::Box;
            r_.Keys(j, where, {"shape", "centre", "size", "surface", "depth"}, {"name", "yaw", "colour"});
            w.size = r_.Vec2(j["size"], Join(where, "size"));
            if (!(w.size.x > 0.0f && w.size.y > 0.0f)) r_.Fail(Join(where, "size"), "expected sizes above 0");
            w.yaw = r_.Optional(j, "yaw", where, 0.0f,
                                [&](const Json& v, const std::string& s) { return r_.Number(v, s); });
        } else if (shape == "cylinder") {
            w.shape = MapWater::Shape::Cylinder;
            r_.Keys(j, where, {"shape", "centre", "radius", "surface", "depth"}, {"name", "colour"});
            w.radius = r_.Positive(j["radius"], Join(where, "radius"));
        } else {
            r_.Fail(Join(where, "shape"), "expected \"box\" or \"cylinder\", found \"" + shape + "\"");
        }
        // The index counts from 0, so an unnamed third entry becomes "Water 2".
        w.name = r_.Optional(j, "name", where, "Water " + std::to_string(index),
                             [&](const Json& v, const std::string& s) { return r_.Name(v, s); });
        w.centre = r_.Vec2(j["centre"], Join(where, "centre"));
        // Tests the centre alone; the volume's edges may run past the terrain.
        InsideTerrain(w.centre, Join(where, "centre"));
        w.surface = r_.Number(j["surface"], Join(where, "surface"));
        w.depth = r_.Positive(j["depth"], Join(where, "depth"));
        w.colour = r_.Optional(j, "colour", where, Color{0.16f, 0.36f, 0.55f, 0.8f},
                               [&](const Json& v, const std::string& s) { return r_.Colour(v, s); });
        map_.water.push_back(std::move(w));
    }

    // The form of "size" follows the kind: [radius, height] for a tree or pole, three extents for
    // a building, and for a rock either one number, a sphere's radius, or three extents. Each
    // branch also picks the colour used when the file gives none.
    void ParseObstacle(const Json& j, const std::string& where) {
        r_.Keys(j, where, {"kind", "position", "size"}, {"onGround", "rotation", "colour"});
        MapObstacle o;
        const std::string kind = r_.Name(j["kind"], Join(where, "kind"));
        const std::string sizeWhere = Join(where, "size");
        const Json& size = j["size"];
        Color colour;
        // Stays 0 except for a round rock, where it becomes minus the radius: with radius 2 the
        // position may go down to y = -2.5, the radius plus Position's half metre.
        float lowest = 0.0f;
        if (kind == "tree" || kind == "pole") {
            o.kind = kind == "tree" ? MapObstacle::Kind::Tree : MapObstacle::Kind::Pole;
            o.shape = MapObstacle::Shape::Capsule;
            const Vector2 rh = r_.Vec2(size, sizeWhere);
            // The height runs end to end and so includes both rounded ends, each one radius tall:
            // a radius of 0.5 needs a height of at least 1. At exactly 1 the capsule is a ball.
            if (!(rh.x > 0.0f && rh.y >= 2.0f * rh.x))
                r_.Fail(sizeWhere, "expected [radius, height] with a radius above 0 and a height of at least twice it");
            o.radius = rh.x;
            o.height = rh.y;
            colour = o.kind == MapObstacle::Kind::Tree ? Color{0.2f, 0.42f, 0.16f} : Color{0.55f, 0.5f, 0.45f};
        } else if (kind == "rock") {
            o.kind = MapObstacle::Kind::Rock;
            if (size.is_number()) {
                o.shape = MapObstacle::Shape::Sphere;
                o.radius = r_.Positive(size, sizeWhere);
                lowest = -o.radius;  // a boulder may sit half buried
            } else {
                o.shape = MapObstacle::Shape::Box;
                o.size = r_.Vec3(size, sizeWhere);
            }
            colour = {0.5f, 0.5f, 0.48f};
        } else if (kind == "building") {
            o.kind = MapObstacle::Kind::Building;
            o.shape = MapObstacle::Shape::Box;
            o.size = r_.Vec3(size, sizeWhere);
            colour = {0.6f, 0.2f, 0.15f};
        } else {
            r_.Fail(Join(where, "kind"),
                    "expected \"tree\", \"rock\", \"building\" or \"pole\", found \"" + kind + "\"");
        }
        // Placed after the branches because box rocks and buildings share it; capsules and spheres
        // had their sizes checked above and leave o.size unused.
        if (o.shape == MapObstacle::Shape::Box && !(o.size.x > 0.0f && o.size.y > 0.0f && o.size.z > 0.0f))
            r_.Fail(sizeWhere, "expected sizes above 0");
        std::tie(o.position, o.onGround) = Position(j, where, lowest);
        o.rotation = r_.Optional(j, "rotation", where, Vector3{},
                                 [&](const Json& v, const std::string& s) { return r_.Vec3(v, s); });
        o.colour = r_.Optional(j, "colour", where, colour,
                               [&](const Json& v, const std::string& s) { return r_.Colour(v, s); });
        map_.obstacles.push_back(o);
    }

    // Each pad must be on the terrain, within the range, clear of water and far enough from the
    // pads before it. An entry is either stored or ends the parse, so a pad's index in the file is
    // also its index in map_.launchPads.
    void ParseLaunchPads(const Json& j, const std::string& where) {
        r_.Array(j, where, kMostLaunchPads);
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string w = Index(where, i);
            r_.Keys(j[i], w, {"position"}, {"onGround", "yaw"});
            MapLaunchPad pad;
            std::tie(pad.position, pad.onGround) = Position(j[i], w, 0.0f);
            pad.yaw =
                r_.Optional(j[i], "yaw", w, 0.0f, [&](const Json& v, const std::string& s) { return r_.Number(v, s); });
            const Vector2 at{pad.position.x, pad.position.z};
            InsideRange(at, Join(w, "position"));
            if (const MapWater* water = WaterAt(at))
                r_.Fail(Join(w, "position"), "stands in the water \"" + water->name + "\"");
            if (const auto other = padGrid_.Near(at, map_.launchPads))
                r_.Fail(Join(w, "position"), "overlaps launch pad " + std::to_string(*other));
            // Add comes before push_back because size() is at this moment the index the pad is
            // about to get. Swapped, the grid would point one past each pad.
            padGrid_.Add(at, map_.launchPads.size());
            map_.launchPads.push_back(pad);
        }
        if (map_.launchPads.size() < static_cast<std::size_t>(kMinimumLaunchPads))
            r_.Fail(where, "expected at least " + std::to_string(kMinimumLaunchPads) + " launch pads, found " +
                               std::to_string(map_.launchPads.size()));
    }

    // Courses and cameras share one set of names, so a camera can't repeat a course's name either.
    // The comparison is exact, with case and spaces counting.
    void CheckName(const std::string& name, const std::string& where) {
        for (std::string_view reserved : kReservedNames)
            if (name == reserved) r_.Fail(where, "\"" + name + "\" is the name of one of the scene's own objects");
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test: "Launch Pad 7" is refused, "Old Launch Pad" is not.
        if (name.rfind("Launch Pad", 0) == 0) r_.Fail(where, "names starting with \"Launch Pad\" belong to the pads");
        if (!names_.insert(name).second) r_.Fail(where, "\"" + name + "\" is already the name of a course or camera");
    }

    // The name is settled before the gates are read, so a clash is reported ahead of any fault in
    // a gate. Gates keep their order in the file.
    void ParseCourse(const Json& j, const std::string& where) {
        r_.Keys(j, where, {"name", "gates"});
        MapCourse course;
        course.name = r_.Name(j["name"], Join(where, "name"));
        CheckName(course.name, Join(where, "name"));
        const std::string gatesWhere = Join(where, "gates");
        const Json& gates = r_.Array(j["gates"], gatesWhere, kMostGates);
        if (gates.size() < 2) r_.Fail(gatesWhere, "expected at least 2 gates, found " + std::to_string(gates.size()));
        for (std::size_t i = 0; i < gates.size(); ++i)
            course.gates.push_back(ParseGate(gates[i], Index(gatesWhere, i)));
        map_.courses.push_back(std::move(course));
    }

    MapGate ParseGate(const Json& j, const std::string& where) {
        r_.Keys(j, where, {"position"}, {"onGround", "yaw", "radius", "width", "height", "frame"});
        MapGate g;
        g.round = j.contains("radius");
        // Either key marks the gate as square, so one with only "width" gets past the next test
        // and is told that "height" is missing. A "radius" together with a "height" sets both
        // flags and is refused.
        const bool square = j.contains("width") || j.contains("height");
        if (g.round == square) r_.Fail(where, "expected either \"radius\" or both \"width\" and \"height\"");
        if (g.round) {
            g.radius = r_.Positive(j["radius"], Join(where, "radius"));
        } else {
            if (!j.contains("width")) r_.Fail(Join(where, "width"), "missing");
            if (!j.contains("height")) r_.Fail(Join(where, "height"), "missing");
            g.width = r_.Positive(j["width"], Join(where, "width"));
            g.height = r_.Positive(j["height"], Join(where, "height"));
        }
        // The position is the centre of the opening, so Position needs the distance down to its
        // lower edge: the radius, or half the height.
        const float halfHeight = g.round ? g.radius : g.height * 0.5f;
        std::tie(g.position, g.onGround) = Position(j, where, halfHeight);
        InsideRange({g.position.x, g.position.z}, Join(where, "position"));
        g.yaw =
            r_.Optional(j, "yaw", where, 0.0f, [&](const Json& v, const std::string& s) { return r_.Number(v, s); });
        g.frame =
            r_.Optional(j, "frame", where, true, [&](const Json& v, const std::string& s) { return r_.Bool(v, s); });
        return g;
    }

    void ParsePlant(const Json& j, const std::string& where) {
        r_.Keys(j, where, {"kind", "position", "size"}, {"onGround", "yaw"});
        MapPlant p;
        // The bounds are the three kinds MapPlant lists; a new kind needs the upper one raised.
        p.kind = r_.Integer(j["kind"], Join(where, "kind"), 1, 3);
        p.size = r_.Vec2(j["size"], Join(where, "size"));
        if (!(p.size.x > 0.0f && p.size.y > 0.0f)) r_.Fail(Join(where, "size"), "expected [width, height] above 0");
        // Plants are placed by the foot, hence 0. They must stand on the terrain but, unlike pads
        // and gates, may lie outside the range.
        std::tie(p.position, p.onGround) = Position(j, where, 0.0f);
        p.yaw =
            r_.Optional(j, "yaw", where, 0.0f, [&](const Json& v, const std::string& s) { return r_.Number(v, s); });
        map_.scenery.push_back(p);
    }

    void ParseMover(const Json& j, const std::string& where) {
        r_.Keys(j, where, {"kind", "position", "size", "speed"}, {"onGround", "yaw", "loop", "colour"});
        MapMover m;
        const std::string kind = r_.Name(j["kind"], Join(where, "kind"));
        if (kind == "blimp")
            m.kind = MapMover::Kind::Blimp;
        else if (kind == "balloon")
            m.kind = MapMover::Kind::Balloon;
        else
            r_.Fail(Join(where, "kind"), "expected \"blimp\" or \"balloon\", found \"" + kind + "\"");
        m.size = r_.Vec3(j["size"], Join(where, "size"));
        if (!(m.size.x > 0.0f && m.size.y > 0.0f && m.size.z > 0.0f))
            r_.Fail(Join(where, "size"), "expected sizes above 0");
        // Placed by its centre, so half the height reaches below. This covers the starting point
        // alone; where the speed carries it later is not tested.
        std::tie(m.position, m.onGround) = Position(j, where, m.size.y * 0.5f);
        // Components may be negative or 0; no direction or minimum speed is demanded.
        m.speed = r_.Vec3(j["speed"], Join(where, "speed"));
        m.yaw =
            r_.Optional(j, "yaw", where, 0.0f, [&](const Json& v, const std::string& s) { return r_.Number(v, s); });
        m.loop = r_.Optional(j, "loop", where, 0.0f,
                             [&](const Json& v, const std::string& s) { return r_.NonNegative(v, s); });
        m.colour = r_.Optional(j, "colour", where, Color{0.85f, 0.85f, 0.82f},
                               [&](const Json& v, const std::string& s) { return r_.Colour(v, s); });
        map_.movers.push_back(m);
    }

    // A camera must be over the terrain but need not be within the range, and its name goes
    // through the same check as a course's.
    void ParseCamera(const Json& j, const std::string& where) {
        r_.Keys(j, where, {"name", "position"}, {"onGround", "lookAt"});
        MapCamera c;
        c.name = r_.Name(j["name"], Join(where, "name"));
        CheckName(c.name, Join(where, "name"));
        std::tie(c.position, c.onGround) = Position(j, where, 0.0f);
        if (j.contains("lookAt")) {
            // Stays empty when the key is absent. The point shares the camera's `onGround`, and
            // its x and z must lie on the terrain, but its height is not tested as the camera's
            // own is.
            c.lookAt = r_.Vec3(j["lookAt"], Join(where, "lookAt"));
            InsideTerrain({c.lookAt->x, c.lookAt->z}, Join(where, "lookAt"));
        }
        map_.cameras.push_back(std::move(c));
    }

    Reader r_;
    // A reference, so the document must outlive the parser; ParseMap keeps it in a local for that
    // reason.
    const Json& root_;
    // Both the result and the working state: the checks on later sections read the terrain, range,
    // water and pads already stored here.
    MapData map_;
    std::set<std::string> names_;
    // Holds indices into map_.launchPads, so the two must grow together.
    PadGrid padGrid_;
};

}  // namespace

MapData ParseMap(std::string_view json, std::string_view sourceName) {
    const std::string source(sourceName);
    Json root;
    try {
        // Text that isn't valid JSON, or is nested deeper than 16 levels, is to end here, before
        // MapParser sees it. Its ContentError is turned into a MapError so that callers have one
        // type to catch.
        root = ParseContentJson(json, source, kMapLimits.maxDepth);
    } catch (const ContentError& e) {
        throw MapError(e.what());
    }
    return MapParser(root, source).Parse();
}

// Reads with the 64 MiB limit and hands the text on. The path as given becomes the source name
// that opens each message.
MapData LoadMap(const std::filesystem::path& file) {
    std::string text;
    try {
        text = ReadContentFile(file, kMapLimits.maxBytes);
    } catch (const ContentError& e) {
        throw MapError(e.what());
    }
    // Outside the try block because ParseMap already reports its faults as MapError.
    return ParseMap(text, file.string());
}

std::vector<std::string> ListMaps(const std::filesystem::path& folder) {
    std::error_code ec;
    // Opening with an error code rather than letting the constructor throw means a missing folder
    // is reported as a MapError that names it.
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) throw MapError(folder.string() + ": cannot list the map folder (" + ec.message() + ")");
    // Collects names without folder or extension, so "field.json" is listed as "field". The
    // extension must match in case, subfolders are not entered, and the files are not opened, so a
    // listed map may still fail to load.
    std::vector<std::string> names;
    for (const auto& entry : it)
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    // A directory is walked in no particular order; sorting gives the same list each time.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qd
