#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qd {

class Preferences;

// `quadrift prefs list | get KEY | set KEY int|float|text VALUE | clear` on a profile's store.
// Returns the exit code: 0 done, 1 no such key, 2 a malformed request (a message on `err`).
int RunPrefsCommand(Preferences& prefs, const std::vector<std::string>& words, std::FILE* out, std::FILE* err);

}  // namespace qd
