#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qd {

// The number of code points in well-formed UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF), or nothing when the text is not.
std::optional<std::size_t> Utf8CodePoints(std::string_view text);

// Well-formed UTF-8 without control characters (C0, DEL, C1): text that can be shown, logged
// and kept in one line without being able to start another or move a terminal's cursor.
bool IsPrintableUtf8(std::string_view text);

// The text with every byte that is not printable UTF-8 written as \xNN, and backslashes
// doubled: what a peer sent, made safe to put in a log line.
std::string EscapeForLog(std::string_view text);

}  // namespace qd
