/*
 * Carries laps between a profile's preferences and lap files. Export finds the course in the
 * content, reads the ghost stored for it, and packs it with the names of pilot and drone into a
 * file. Import goes the other way: it checks the lap against the map, course, gate count and drone
 * of this content, and only after the last check stores it as the course's rival. Both get their
 * courses from Courses, which lists one map's courses in the map's own order, so a place in that
 * list is also the course index kept in a lap file.
 */
#include "content/runner/LapCommand.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "content/DroneTemplate.h"
#include "content/map/MapLoader.h"
#include "platform/services/LapFile.h"
#include "platform/services/RaceCourse.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

namespace {

// Named in the exported lap when no leaderboard entry with a drone fits the ghost's time.
constexpr std::string_view kDefaultDrone = "Racing Drone";

// Comparing the sizes first keeps std::equal from running past the end of b. The casts are needed
// because std::tolower is undefined for negative values other than EOF, which a plain char may
// hold.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// An empty name stands for a map without a course; callers test for it before they use the entry.
struct CourseRef {
    std::string map;  // the map's name, which is its scene's
    std::size_t index = 0;
    std::string name;
    std::size_t gates = 0;
};

// The maps' courses, read from the content: the names and gate counts only matter here.
std::vector<CourseRef> Courses(const std::filesystem::path& content, std::string_view map) {
    std::vector<CourseRef> out;
    for (const std::string& file : ListMaps(content / "maps")) {
        const MapData data = LoadMap(content / "maps" / (file + ".json"));
        // The name inside the map's data is compared, not the file's name, and the search ends at
        // the first map that fits.
        if (!SameLetters(data.name, map)) continue;
        for (std::size_t i = 0; i < data.courses.size(); ++i)
            out.push_back({data.name, i, data.courses[i].name, data.courses[i].gates.size()});
        // With this entry an empty list means only that the map is unknown, and callers can still
        // read the map's proper name from the front.
        if (out.empty()) out.push_back({data.name, 0, "", 0});  // the map, without a course
        break;
    }
    return out;
}

// Unlike a map's name, a drone's must match letter for letter. The error code makes a folder that
// cannot be opened act as an empty one, so the answer is then nullopt and not an exception.
std::optional<DroneIdentity> Drone(const std::filesystem::path& content, std::string_view name) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(content / "drones", error)) {
        if (entry.path().extension() != ".json") continue;
        const DroneIdentity id = LoadDroneIdentity(entry.path());
        if (id.name == name) return id;
    }
    return std::nullopt;
}

// The length is counted in bytes, so a letter that takes two bytes in UTF-8 counts twice. Without
// the cast, bytes from 0x80 up would be negative where char is signed and would be taken for
// control characters.
bool NameIsFit(std::string_view name) {
    if (name.empty() || name.size() > LapFile::kMostNameBytes) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

std::string Where(const CourseRef& c) { return c.map + "/" + c.name; }

}  // namespace

int RunLapExport(Preferences& prefs, const std::filesystem::path& content, const std::string& course,
                 const std::filesystem::path& file, const std::string& pilot, std::FILE* out, std::FILE* err) {
    const std::size_t slash = course.find('/');
    // Without a slash, find gives npos and the whole text is the map's name. Only the first slash
    // divides, so a course name may contain others.
    const std::string mapName = course.substr(0, slash);
    const std::vector<CourseRef> courses = Courses(content, mapName);
    if (courses.empty()) {
        std::fprintf(err, "quadrift lap: no map \"%s\" (quadrift --list-maps names them)\n", mapName.c_str());
        return 2;
    }
    const CourseRef* chosen = nullptr;
    if (slash == std::string::npos) {
        chosen = &courses.front();
    } else {
        const std::string which = course.substr(slash + 1);
        for (const CourseRef& c : courses)
            if (!c.name.empty() && (SameLetters(c.name, which) || std::to_string(c.index + 1) == which)) chosen = &c;
    }
    // Catches both a course that was not found and a bare map name whose only entry is the one
    // without a course. The list is not empty here, so its front can be named in the message.
    if (!chosen || chosen->name.empty()) {
        std::string names;
        for (const CourseRef& c : courses)
            if (!c.name.empty()) names += (names.empty() ? "" : ", ") + std::to_string(c.index + 1) + " " + c.name;
        std::fprintf(err, "quadrift lap: %s has no such course%s%s\n", courses.front().map.c_str(),
                     names.empty() ? "" : "; its courses: ", names.c_str());
        return 2;
    }
    const std::string& text = prefs.GetString(RaceCourse::GhostKey(chosen->map, chosen->name));
    if (text.empty()) {
        std::fprintf(err, "quadrift lap: no best lap of %s in this profile yet\n", Where(*chosen).c_str());
        return 1;
    }
    std::optional<RaceCourseGhost> ghost = RaceCourseGhost::Parse(text);
    if (!ghost) {
        std::fprintf(err, "quadrift lap: the best lap of %s in this profile could not be read\n",
                     Where(*chosen).c_str());
        return 1;
    }
    // A name given on the command line goes before the stored nickname; whichever is used must
    // pass the same checks below.
    const std::string& name = pilot.empty() ? prefs.GetString(PrefKeys::NickName) : pilot;
    if (name.empty()) {
        std::fprintf(err, "quadrift lap: no pilot's name: give one after the file (no nickname is stored)\n");
        return 2;
    }
    if (!NameIsFit(name)) {
        std::fprintf(err, "quadrift lap: a pilot's name takes 1 to %zu bytes and no control characters\n",
                     LapFile::kMostNameBytes);
        return 2;
    }
    // The best lap's place on the leaderboard names the drone that flew it.
    std::string drone(kDefaultDrone);
    const RaceCourseLeaderboard board = RaceCourse::StoredLeaderboard(prefs, chosen->map, chosen->name);
    // Times are matched within 0.005 s, not for equality: a ghost of 31.274 s fits an entry of
    // 31.27 but not one of 31.28. Entries without a drone are passed over, and the first that fits
    // decides.
    for (const RaceCourseLeaderboard::Entry& e : board.Entries())
        if (std::fabs(e.lapSeconds - ghost->lapSeconds) < 0.005 && !e.drone.empty()) {
            drone = e.drone;
            break;
        }
    // The ghost is moved into the lap, so from here on its time is read from lap.ghost.
    SharedLap lap{chosen->map, static_cast<std::uint16_t>(chosen->index), drone, name, std::move(*ghost)};
    const std::vector<std::uint8_t> bytes = LapFile::Write(lap);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test after it also sees a write that fails
    // only at the end, as on a full disk. A file that could not be opened shows up in the same
    // test.
    stream.close();
    if (!stream) {
        std::fprintf(err, "quadrift lap: %s: cannot be written\n", file.string().c_str());
        return 1;
    }
    std::fprintf(out, "quadrift lap: %s by %s, %s on the %s, written to %s (%zu bytes)\n", Where(*chosen).c_str(),
                 name.c_str(), RaceCourse::FormatTime(lap.ghost.lapSeconds).c_str(), drone.c_str(),
                 file.string().c_str(), bytes.size());
    return 0;
}

int RunLapImport(Preferences& prefs, const std::filesystem::path& content, const std::filesystem::path& file,
                 std::FILE* out, std::FILE* err) {
    const std::string shown = file.string();
    std::error_code error;
    // On some systems a folder opens as a stream and fails only when read, so it is told apart
    // first. For a path that does not exist this is false, and the open below reports it.
    if (std::filesystem::is_directory(file, error)) {
        std::fprintf(err, "quadrift lap: %s: a folder, not a lap file\n", shown.c_str());
        return 2;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        std::fprintf(err, "quadrift lap: %s: cannot be read\n", shown.c_str());
        return 2;
    }
    // One byte past the largest lap tells a file that is too long without reading all of it.
    std::vector<std::uint8_t> bytes(LapFile::kMostBytes + 1);
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer leaves the stream in a failed state, which is normal here;
    // gcount says how many bytes really came.
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    const auto read = LapFile::Read(bytes);
    // The result holds either the lap or a text saying why the bytes were refused.
    if (const auto* why = std::get_if<std::string>(&read)) {
        std::fprintf(err, "quadrift lap: %s: %s\n", shown.c_str(), why->c_str());
        return 2;
    }
    const SharedLap& lap = std::get<SharedLap>(read);
    const std::vector<CourseRef> courses = Courses(content, lap.map);
    // Courses ignores case, but a lap file must spell the map's name exactly as the content does.
    if (courses.empty() || courses.front().map != lap.map) {
        std::fprintf(err, "quadrift lap: %s: a lap of the map \"%s\", which this game does not have\n", shown.c_str(),
                     lap.map.c_str());
        return 2;
    }
    // The index counts from 0 and the message from 1: index 2 on a map with two courses is
    // reported as course 3 of a map that has 2.
    if (lap.courseIndex >= courses.size() || courses[lap.courseIndex].name.empty()) {
        std::fprintf(err, "quadrift lap: %s: a lap of course %d of %s, which has %zu\n", shown.c_str(),
                     lap.courseIndex + 1, lap.map.c_str(), courses.front().name.empty() ? 0 : courses.size());
        return 2;
    }
    const CourseRef& course = courses[lap.courseIndex];
    // The ghost must have one split for each gate of the course, so a lap of a layout with a
    // different number of gates is refused.
    if (lap.ghost.splits.size() != course.gates) {
        std::fprintf(err, "quadrift lap: %s: a lap through %zu gates, but %s has %zu\n", shown.c_str(),
                     lap.ghost.splits.size(), Where(course).c_str(), course.gates);
        return 2;
    }
    const std::optional<DroneIdentity> drone = Drone(content, lap.drone);
    if (!drone) {
        std::fprintf(err, "quadrift lap: %s: flown on \"%s\", a drone this game does not have\n", shown.c_str(),
                     lap.drone.c_str());
        return 2;
    }
    // Dividing by 3.6 turns km/h into m/s, so 180 becomes 50. An empty answer means there is no
    // objection to the lap.
    if (const std::string why = LapFile::Unflyable(lap.ghost, drone->topSpeed / 3.6f); !why.empty()) {
        std::fprintf(err, "quadrift lap: %s: a lap that could not have been flown: %s\n", shown.c_str(), why.c_str());
        return 2;
    }
    // Ghost and pilot belong together and are written one after the other. They go under the
    // rival's keys, not under the GhostKey that export reads. The keys are built from the
    // content's course entry.
    prefs.SetString(RaceCourse::RivalGhostKey(course.map, course.name), lap.ghost.Serialize());
    prefs.SetString(RaceCourse::RivalPilotKey(course.map, course.name), lap.pilot);
    std::fprintf(out, "quadrift lap: %s by %s, %s on the %s, taken in: it is the ghost of the course from now on\n",
                 Where(course).c_str(), lap.pilot.c_str(), RaceCourse::FormatTime(lap.ghost.lapSeconds).c_str(),
                 lap.drone.c_str());
    return 0;
}

}  // namespace qd
