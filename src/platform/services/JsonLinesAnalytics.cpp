#include "platform/services/JsonLinesAnalytics.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

namespace qd {

namespace {

std::string UtcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, Failure failure) : path(std::move(file)) {
    // A fresh profile folder may not exist yet; if it cannot be made, fopen says why below.
    std::error_code ignored;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    stream = std::fopen(path.c_str(), "a+");
    if (stream != nullptr && std::fseek(stream, -1, SEEK_END) == 0) {
        startLine = std::fgetc(stream) != '\n';
        // A write after a read needs a seek between them.
        std::fseek(stream, 0, SEEK_END);
    }
    if (stream == nullptr && failure == Failure::Reported) {
        std::fprintf(stderr, "analytics: cannot open %s for appending (%s); events are dropped\n", path.c_str(),
                     std::strerror(errno));
    }
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (stream != nullptr) {
        std::fclose(stream);
    }
}

void JsonLinesAnalytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    if (stream == nullptr) {
        return;
    }
    // ordered_json keeps the parameters in the caller's order; a repeated key keeps its first
    // place and its last value.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& parameter : parameters) {
        const auto& key = parameter.first;
        std::visit([&params, &key](const auto& v) { params[key] = v; }, parameter.second);
    }
    const nlohmann::ordered_json event = {
        {"event", std::string(name)},
        {"params", std::move(params)},
        {"time", UtcTimestamp()},
    };
    // Text that is not valid UTF-8 is written with replacement characters instead of throwing.
    const std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (startLine) std::fputc('\n', stream);
    startLine = false;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace qd
