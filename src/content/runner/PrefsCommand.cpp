/*
 * Runs one command on a preferences store. The verb and the exact number of words choose the
 * branch, each branch returns its own exit code, and whatever fits none ends in Usage. Floats are
 * written with std::to_chars and read with std::from_chars, which ignore the locale, so a finite
 * float printed by get can be passed back to set and gives the same value.
 */
#include "content/runner/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/store/Preferences.h"

namespace qd {

namespace {

std::string FloatText(float value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // such as "0.1" for 0.1f. That fits easily in 64 characters, so the result's error is not
    // looked at.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

const char* KindName(Preferences::Kind kind) {
    switch (kind) {
        case Preferences::Kind::Int:
            return "int";
        case Preferences::Kind::Float:
            return "float";
        case Preferences::Kind::Text:
            return "text";
    }
    // Reached only by a value outside the enum. With no default in the switch, compilers can warn
    // when a new kind is not handled.
    return "?";
}

std::string ValueText(const Preferences::Entry& e) {
    switch (e.kind) {
        case Preferences::Kind::Int:
            return std::to_string(e.intValue);
        case Preferences::Kind::Float:
            return FloatText(e.floatValue);
        case Preferences::Kind::Text:
            return e.textValue;
    }
    return {};
}

int Usage(std::FILE* err) {
    std::fprintf(err, "quadrift prefs: expected list, get KEY, set KEY int|float|text VALUE, or clear\n");
    return 2;
}

}  // namespace

int RunPrefsCommand(Preferences& prefs, const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
    if (words.empty()) return Usage(err);
    const std::string& verb = words[0];
    if (verb == "list" && words.size() == 1) {
        for (const Preferences::Entry& e : prefs.Entries())
            std::fprintf(out, "%s\t%s\t%s\n", e.key.c_str(), KindName(e.kind), ValueText(e).c_str());
        return 0;
    }
    if (verb == "get" && words.size() == 2) {
        // Goes through the entries because the kind of the key is not known beforehand, and the
        // entry carries it along with the value.
        for (const Preferences::Entry& e : prefs.Entries()) {
            if (e.key == words[1]) {
                std::fprintf(out, "%s\n", ValueText(e).c_str());
                return 0;
            }
        }
        std::fprintf(err, "quadrift prefs: no key \"%s\"\n", words[1].c_str());
        return 1;
    }
    if (verb == "set" && words.size() == 4) {
        const std::string& key = words[1];
        const std::string& kind = words[2];
        const std::string& text = words[3];
        const char* first = text.data();
        const char* last = text.data() + text.size();
        if (kind == "int") {
            int value = 0;
            const auto [end, error] = std::from_chars(first, last, value);
            // Both tests are needed: "3000000000" sets the error because it does not fit, while
            // "12abc" and "1.5" parse as 12 and 1 but stop before the end.
            if (error != std::errc() || end != last) {
                std::fprintf(err, "quadrift prefs: \"%s\" is not a 32-bit whole number\n", text.c_str());
                return 2;
            }
            prefs.SetInt(key, value);
            return 0;
        }
        if (kind == "float") {
            float value = 0.0f;
            const auto [end, error] = std::from_chars(first, last, value);
            // from_chars reads "inf" and "nan" without an error, so they are refused here.
            if (error != std::errc() || end != last || !std::isfinite(value)) {
                std::fprintf(err, "quadrift prefs: \"%s\" is not a number\n", text.c_str());
                return 2;
            }
            prefs.SetFloat(key, value);
            return 0;
        }
        if (kind == "text") {
            prefs.SetString(key, text);
            return 0;
        }
        std::fprintf(err, "quadrift prefs: the kind must be int, float or text, not \"%s\"\n", kind.c_str());
        return 2;
    }
    // Further words lead to Usage, so "clear volume" deletes nothing.
    if (verb == "clear" && words.size() == 1) {
        prefs.DeleteAll();
        return 0;
    }
    return Usage(err);
}

}  // namespace qd
