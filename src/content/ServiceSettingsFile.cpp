/*
 * Turns the service settings JSON into a checked ServiceSettings, or throws on the first fault
 * found. Loading reads the file under a size limit and passes its text to the parser, which checks
 * the keys first and then each value in turn. The region and server checks return their message
 * instead of throwing, so that other callers can word the error themselves.
 */
#include "content/ServiceSettingsFile.h"

#include <nlohmann/json.hpp>

#include "content/ContentError.h"
#include "content/ContentJson.h"
#include "platform/net/NetAddress.h"
#include "platform/net/ProtocolLimits.h"
#include "platform/net/Regions.h"
#include "platform/net/Utf8.h"

namespace qd {

std::optional<std::string> RegionFault(const std::string& region) {
    if (region.empty() || IsRegionCode(region)) return std::nullopt;
    std::string known;
    for (const auto code : kRegionCodes) known += (known.empty() ? "" : ", ") + std::string(code);
    return "unknown region \"" + region + "\" (the regions are " + known + ")";
}

// The length is tested first, so an overlong text is never handed to the address parser.
std::optional<std::string> ServerFault(const std::string& server) {
    if (server.empty()) return std::nullopt;
    if (server.size() > kMaxAddressBytes || !NetAddress::Parse(server))
        return "expected HOST:PORT, not \"" + server + "\"";
    return std::nullopt;
}

namespace {

// Three short texts.
constexpr ContentLimits kServiceLimits{std::size_t{64} << 10, 4};

}  // namespace

ServiceSettings LoadServiceSettings(const std::filesystem::path& file) {
    return ParseServiceSettings(ReadContentFile(file, kServiceLimits.maxBytes), file.string());
}

ServiceSettings ParseServiceSettings(std::string_view json, const std::string& name) {
    const nlohmann::json root = ParseContentJson(json, name, kServiceLimits.maxDepth);
    if (!root.is_object()) throw ContentError(name + ": expected an object");
    // Unknown keys are refused, so a misspelt "regoin" is reported by name.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "appId" && it.key() != "region" && it.key() != "server")
            throw ContentError(name + ": " + it.key() + ": unknown key (known here: appId, region, server)");
    }
    // The presence test must come first: root is const, and indexing a const JSON object with an
    // absent key is undefined.
    auto text = [&](const char* key) {
        if (!root.contains(key)) throw ContentError(name + ": " + key + ": missing");
        if (!root[key].is_string()) throw ContentError(name + ": " + key + ": expected a text");
        return root[key].get<std::string>();
    };
    ServiceSettings s;
    s.appId = text("appId");
    // The limit counts bytes, not characters, so accented letters use it up faster.
    if (s.appId.empty() || s.appId.size() > kMaxNameBytes || !Utf8CodePoints(s.appId))
        throw ContentError(name + ": appId: expected a text of 1 to " + std::to_string(kMaxNameBytes) + " bytes");
    s.region = text("region");
    // An empty region passes, but the key itself must still be present.
    if (const auto fault = RegionFault(s.region)) throw ContentError(name + ": region: " + *fault);
    s.serverAddress = text("server");
    if (const auto fault = ServerFault(s.serverAddress)) throw ContentError(name + ": server: " + *fault);
    return s;
}

}  // namespace qd
