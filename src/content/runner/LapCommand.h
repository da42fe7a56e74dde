#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace qd {

class Preferences;

// `quadrift lap export COURSE FILE [PILOT]`: the profile's best lap of a course, its ghost, into
// a lap file, under the pilot's name (PILOT, else the stored nickname). COURSE is a map's name,
// for its first course, or MAP/N for its N-th, or MAP/NAME.
// `quadrift lap import FILE`: a lap file into the profile, raced as the ghost of its course from
// then on. A file that is damaged, foreign, of another course or drone than this game has, or of
// a lap no drone could have flown is refused and changes nothing.
// Each returns the exit code: 0 done, 1 nothing to export or the file not written, 2 a bad
// request or file; one line on `err` says why.
int RunLapExport(Preferences& prefs, const std::filesystem::path& content, const std::string& course,
                 const std::filesystem::path& file, const std::string& pilot, std::FILE* out, std::FILE* err);
int RunLapImport(Preferences& prefs, const std::filesystem::path& content, const std::filesystem::path& file,
                 std::FILE* out, std::FILE* err);

}  // namespace qd
