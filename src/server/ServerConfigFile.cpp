/*
 * Turns "key = value" text into ServerOptions, reading the stream one byte at a time so that the
 * size limits apply before a line is stored. Each finished line goes to TakeLine, which strips the
 * comment, checks the key and writes one field. The first fault ends the reading and travels back
 * as text; options set by earlier lines keep their new values.
 */
#include "server/ServerConfigFile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace qd {

namespace {

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    // A string of blanks has to leave here, since npos would break the length sum below. Past this
    // point the second search always finds something: " ab " gives 1 and 2, so a length of 2.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A value shown in a fault: cut short and without control characters, so the fault stays one
// readable line whatever the file held.
std::string Shown(const std::string& value) {
    constexpr std::size_t kLongest = 64;
    std::string shown;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would turn into question marks.
    for (char c : value.substr(0, kLongest)) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return value.size() > kLongest ? shown + "..." : shown;
}

std::optional<std::string> TakeLine(std::string line, const std::string& where, ServerOptions& o,
                                    const GivenOnCommandLine& given) {
    // The cut comes before any parsing, so a value cannot contain '#', and a line holding only a
    // comment ends up empty.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = Trim(line);
    if (line.empty()) return std::nullopt;
    // Only the first '=' splits, so "app-id = a=b" gives the value "a=b".
    const auto eq = line.find('=');
    if (eq == std::string::npos) return where + ": expected key = value";
    const std::string key = Trim(line.substr(0, eq));
    const std::string value = Trim(line.substr(eq + 1));
    static const char* const kKeys[] = {"port",
                                        "regions",
                                        "directory",
                                        "bind",
                                        "public-address",
                                        "app-id",
                                        "ports",
                                        "connections-per-address",
                                        "seats-per-address",
                                        "rooms-per-address",
                                        "metrics"};
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
        return where + ": unknown key \"" + Shown(key) + "\"";
    // Comes after the key check and before the value is parsed: a misspelt key is still a fault,
    // while a bad number under an overridden key is ignored.
    if (given && given(key)) return std::nullopt;
    int* number = key == "port"                      ? &o.port
                  : key == "ports"                   ? &o.ports
                  : key == "connections-per-address" ? &o.connectionsPerAddress
                  : key == "seats-per-address"       ? &o.seatsPerAddress
                  : key == "rooms-per-address"       ? &o.roomsPerAddress
                                                     : nullptr;
    if (number) {
        int read = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), read);
        // The number must fill the whole value: "77x" stops early, "+5" does not parse, and a
        // figure too large for int reports an error. The option is assigned only after this
        // passes.
        if (value.empty() || error != std::errc() || end != value.data() + value.size())
            return where + ": " + key + " is not a number: " + Shown(value);
        *number = read;
    } else if (key == "regions") {
        o.regions = value;
    } else if (key == "directory") {
        o.directory = value;
    } else if (key == "bind") {
        o.bind = value;
    } else if (key == "public-address") {
        o.publicAddress = value;
    } else if (key == "metrics") {
        o.metrics = value;
    } else {
        // Only "app-id" is left by now. A key added to the list above needs its own branch, or its
        // value lands here.
        o.appId = value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadServerConfig(std::istream& in, const std::string& name, ServerOptions& options,
                                            const GivenOnCommandLine& given, const ServerConfigLimits& limits) {
    std::string line;
    std::size_t total = 0;
    int number = 1;
    std::istreambuf_iterator<char> it(in), end;
    for (; it != end; ++it) {
        // Newlines count too. A stream of exactly maxBytes passes; the next byte is the fault.
        if (++total > limits.maxBytes)
            return name + ": larger than the " + std::to_string(limits.maxBytes) + " bytes a config file may have";
        const char c = *it;
        if (c == '\n') {
            if (auto fault = TakeLine(std::move(line), name + " line " + std::to_string(number), options, given))
                return fault;
            line.clear();
            ++number;
            continue;
        }
        // Checked before the byte is added, so a line never grows beyond maxLineBytes, newline not
        // counted.
        if (line.size() >= limits.maxLineBytes)
            return name + " line " + std::to_string(number) + ": longer than " + std::to_string(limits.maxLineBytes) +
                   " bytes";
        line += c;
    }
    if (in.bad()) return name + ": cannot be read";
    // The last line may lack a newline. After a final newline, or in an empty stream, this is an
    // empty line and gives no fault.
    return TakeLine(std::move(line), name + " line " + std::to_string(number), options, given);
}

std::optional<std::string> ReadServerConfigFile(const std::string& path, ServerOptions& options,
                                                const GivenOnCommandLine& given, const ServerConfigLimits& limits) {
    std::error_code ec;
    // Some platforms open a folder as if it were a file, hence the separate test. With the error
    // code it does not throw; a path that cannot be examined goes on to the open below.
    if (std::filesystem::is_directory(path, ec)) return "cannot read config file " + path + ": it is a folder";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read config file " + path;
    return ReadServerConfig(in, path, options, given, limits);
}

}  // namespace qd
