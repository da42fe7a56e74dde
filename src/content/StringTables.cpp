/*
 * Loads the four language files into tables that are indexed alike. Each file goes through the
 * same parser, which checks its shape, its declared language and its number of entries; only when
 * all four have passed are their lengths compared with the English one. The first fault throws, so
 * a caller never receives a partly filled set.
 */
#include "content/StringTables.h"

#include <nlohmann/json.hpp>

#include "content/ContentError.h"
#include "content/ContentJson.h"

namespace qd {

namespace {

// A table of a few hundred lines, in four languages.
constexpr ContentLimits kStringLimits{std::size_t{4} << 20, 8};
// Exactly 10000 entries are accepted, 10001 are not.
constexpr std::size_t kMostStrings = 10000;

}  // namespace

std::vector<std::string> ParseStringTable(std::string_view text, const std::string& source, std::string_view language) {
    const nlohmann::json root = ParseContentJson(text, source, kStringLimits.maxDepth);
    if (!root.is_object()) throw ContentError(source + ": expected an object");
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "language" && it.key() != "strings")
            throw ContentError(source + ": " + it.key() + ": unknown key");
    }
    // The declared name guards against a file saved under another language's name. A value that is
    // not a text simply compares unequal and is refused here too.
    if (!root.contains("language") || root["language"] != std::string(language))
        throw ContentError(source + ": language: expected \"" + std::string(language) + "\"");
    if (!root.contains("strings") || !root["strings"].is_array())
        throw ContentError(source + ": strings: expected an array of texts");
    // Checked before any entry is copied, so an oversized table costs no further work.
    if (root["strings"].size() > kMostStrings)
        throw ContentError(source + ": strings: expected at most " + std::to_string(kMostStrings) + " entries, found " +
                           std::to_string(root["strings"].size()));
    std::vector<std::string> table;
    // Order is kept and nothing is skipped, because an entry's position is its identity; the index
    // in the message counts from 0.
    for (std::size_t i = 0; i < root["strings"].size(); ++i) {
        const auto& entry = root["strings"][i];
        if (!entry.is_string()) throw ContentError(source + ": strings[" + std::to_string(i) + "]: expected a text");
        table.push_back(entry.get<std::string>());
    }
    // An empty array ends up here as well, reported as 0 found.
    if (table.size() < 30)
        throw ContentError(source + ": strings: expected at least 30 entries, found " + std::to_string(table.size()));
    return table;
}

namespace {

std::vector<std::string> LoadTable(const std::filesystem::path& file, const char* language) {
    return ParseStringTable(ReadContentFile(file, kStringLimits.maxBytes), file.string(), language);
}

}  // namespace

StringTables LoadStringTables(const std::filesystem::path& folder) {
    StringTables t;
    t.English = LoadTable(folder / "en.json", "English");
    t.Indonesian = LoadTable(folder / "id.json", "Indonesian");
    t.Portuguese = LoadTable(folder / "pt.json", "Portuguese");
    t.Russian = LoadTable(folder / "ru.json", "Russian");
    // English sets the expected length. If en.json itself lacks an entry, the error names id.json,
    // the first one compared.
    const auto n = t.English.size();
    const std::pair<const std::vector<std::string>*, const char*> others[] = {
        {&t.Indonesian, "id.json"}, {&t.Portuguese, "pt.json"}, {&t.Russian, "ru.json"}};
    // Only counts are compared: 119 entries against 120 throws, but two entries swapped within one
    // language pass unnoticed.
    for (const auto& [table, name] : others) {
        if (table->size() != n)
            throw ContentError((folder / name).string() + ": strings: has " + std::to_string(table->size()) +
                               " entries where en.json has " + std::to_string(n));
    }
    return t;
}

}  // namespace qd
