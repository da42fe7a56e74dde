/*
 * Keeps laps sorted by time as they are added, and turns them into tab-separated lines and back.
 * Parse passes each line it can read through Add, so stored text gets the same order, limit and
 * checks as a new lap, whatever order its lines come in.
 */
#include "platform/services/RaceCourseLeaderboard.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace qd {

namespace {

// A name goes between tabs on one line of its own.
std::string OneField(std::string_view text) {
    // A tab or newline inside a field would break the line apart when Parse reads it back. The
    // unsigned cast leaves bytes from 0x80 up, as in UTF-8 names, untouched even where char is
    // signed.
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return out;
}

bool ParseSeconds(std::string_view field, double& out) {
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
    // The number must fill the whole field: "61.5s" stops at the "s" and is refused.
    return error == std::errc() && end == field.data() + field.size() && std::isfinite(out) && out > 0.0;
}

}  // namespace

int RaceCourseLeaderboard::Add(Entry entry) {
    if (!std::isfinite(entry.lapSeconds) || entry.lapSeconds <= 0.0) return -1;
    // Among kept laps of 60, 62, 62 and 65, a new 62 lands at index 3, behind its equals. The
    // search relies on the list being sorted, which a NaN would upset; hence the check above.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.lapSeconds,
                                     [](double lap, const Entry& kept) { return lap < kept.lapSeconds; });
    const auto place = static_cast<std::size_t>(at - entries_.begin());
    if (place >= kSize) return -1;
    entry.date = OneField(entry.date);
    entry.drone = OneField(entry.drone);
    entries_.insert(at, std::move(entry));
    // An insertion into a full board makes eleven entries; the slowest drops off.
    if (entries_.size() > kSize) entries_.resize(kSize);
    return static_cast<int>(place);
}

std::string RaceCourseLeaderboard::Serialize() const {
    std::string text;
    for (const Entry& e : entries_) {
        // Room for the longest a double runs to in fixed notation: a lap read back from a
        // damaged store may be any finite length, and a cut number would read back as another.
        char seconds[400];
        const auto written =
            std::to_chars(seconds, seconds + sizeof seconds, e.lapSeconds, std::chars_format::fixed, 3);
        text.append(seconds, written.ptr);
        text += '\t' + e.date + '\t' + e.drone + '\n';
    }
    return text;
}

RaceCourseLeaderboard RaceCourseLeaderboard::Parse(std::string_view text, std::size_t* skipped) {
    RaceCourseLeaderboard board;
    std::size_t bad = 0;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (line.empty()) continue;
        const std::size_t tab1 = line.find('\t');
        // A missing first tab makes `tab2` npos as well, so the one test below covers both.
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        Entry entry;
        if (tab2 == std::string_view::npos || !ParseSeconds(line.substr(0, tab1), entry.lapSeconds)) {
            ++bad;
            continue;
        }
        entry.date = std::string(line.substr(tab1 + 1, tab2 - tab1 - 1));
        entry.drone = std::string(line.substr(tab2 + 1));
        // Add also turns down a lap too slow for a full board. Such a line read well, so it is not
        // counted as bad.
        if (board.Add(std::move(entry)) < 0 && board.entries_.size() < kSize) ++bad;
    }
    if (skipped) *skipped = bad;
    return board;
}

}  // namespace qd
