#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/Str.h"

namespace qd {

// The game's texts in its four languages: entry n of each table is the same message.
struct StringTables {
    std::vector<std::string> English, Indonesian, Portuguese, Russian;
};

// Reads en.json, id.json, pt.json and ru.json from `folder`; every table must have the same
// number of entries, at least 30. Throws ContentError naming the file and the fault.
StringTables LoadStringTables(const std::filesystem::path& folder);
// One language's file, already read: its strings in order. `language` is the name the file
// must give itself ("English"); `source` stands for the file in messages.
std::vector<std::string> ParseStringTable(std::string_view text, const std::string& source, std::string_view language);

}  // namespace qd
