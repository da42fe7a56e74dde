// The fuzz build's profile analytics file, in place of the game's, whose source this clang
// cannot compile yet: no headless fuzz run keeps a profile, so nothing is written.
#include "platform/services/JsonLinesAnalytics.h"

namespace qd {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) : path(std::move(file)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() = default;

void JsonLinesAnalytics::CustomEvent(std::string_view, const AnalyticsParameters&) {}

}  // namespace qd
