/*
 * Turns a recorded lap into text and back, and works out the racer's pose at a moment between two
 * recorded ones. Serialize writes the header, the lap time and two counts, then the splits and the
 * samples; Parse reads the numbers back in that same order, so the two must change together. Parse
 * refuses samples whose times run backwards, because At finds its place among them by binary
 * search.
 */
#include "platform/services/RaceCourseGhost.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace qd {

namespace {

constexpr std::string_view kHeader = "ghost 1";
// No lap is flown for days; a count above this is damage, not a lap.
constexpr std::size_t kMostSamples = 200000;
constexpr std::size_t kMostSplits = 1000;

// Reads whitespace-separated numbers off the front of `text`.
class Numbers {
public:
    explicit Numbers(std::string_view text) : text_(text) {}
    // from_chars does not skip leading white space itself, so that is done first. It does accept
    // "inf" and "nan", which the finite check then turns down.
    bool Next(double& out) {
        while (!text_.empty() && (text_.front() == ' ' || text_.front() == '\n' || text_.front() == '\r'))
            text_.remove_prefix(1);
        if (text_.empty()) return false;
        const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), out);
        if (error != std::errc() || !std::isfinite(out)) return false;
        text_.remove_prefix(static_cast<std::size_t>(end - text_.data()));
        return true;
    }
    // Reads through a double, so "12" gives 12 while "12.5", "-1" and anything above `most` are
    // refused. The range is checked before the cast, which is undefined for a value that does not
    // fit.
    bool Count(std::size_t most, std::size_t& out) {
        double v = 0.0;
        if (!Next(v) || v < 0.0 || v > static_cast<double>(most) || v != std::floor(v)) return false;
        out = static_cast<std::size_t>(v);
        return true;
    }
    bool AtEnd() {
        while (!text_.empty() && (text_.front() == ' ' || text_.front() == '\n' || text_.front() == '\r'))
            text_.remove_prefix(1);
        return text_.empty();
    }

private:
    std::string_view text_;
};

}  // namespace

RaceCourseGhost::Pose RaceCourseGhost::At(double t) const {
    if (t <= samples.front().t) return samples.front().pose;
    if (t >= samples.back().t) return samples.back().pose;
    const auto after =
        std::upper_bound(samples.begin(), samples.end(), t, [](double at, const Sample& s) { return at < s.t; });
    // With `t` strictly between the first and last times, a later sample exists and has one before
    // it. Among samples with equal times, `a` is the last of them.
    const Sample& b = *after;
    const Sample& a = *(after - 1);
    const double span = b.t - a.t;
    // Samples at 1.0 and 1.5 with `t` at 1.2 give f = 0.4, two fifths of the way from `a` to `b`.
    const float f = span > 0.0 ? static_cast<float>((t - a.t) / span) : 0.0f;
    return {a.pose.position + (b.pose.position - a.pose.position) * f,
            Quaternion::Slerp(a.pose.rotation, b.pose.rotation, f)};
}

std::string RaceCourseGhost::Serialize() const {
    std::string text(kHeader);
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, " %.4f %zu %zu\n", lapSeconds, splits.size(), samples.size());
    text += buffer;
    for (std::size_t i = 0; i < splits.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, i == 0 ? "%.4f" : " %.4f", splits[i]);
        text += buffer;
    }
    // With no splits this leaves a blank line, which Numbers skips like any other white space.
    text += '\n';
    text.reserve(text.size() + samples.size() * 64);
    for (const Sample& s : samples) {
        const Pose& p = s.pose;
        std::snprintf(buffer, sizeof buffer, "%.3f %.3f %.3f %.3f %.4f %.4f %.4f %.4f\n", s.t, p.position.x,
                      p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w);
        text += buffer;
    }
    return text;
}

std::optional<RaceCourseGhost> RaceCourseGhost::Parse(std::string_view text) {
    if (text.substr(0, kHeader.size()) != kHeader) return std::nullopt;
    Numbers numbers(text.substr(kHeader.size()));
    RaceCourseGhost ghost;
    std::size_t splitCount = 0;
    std::size_t sampleCount = 0;
    if (!numbers.Next(ghost.lapSeconds) || ghost.lapSeconds <= 0.0) return std::nullopt;
    // Both counts are bounded before they size a vector, so a damaged number cannot ask for a huge
    // allocation. A ghost without samples is refused because At reads the first and last.
    if (!numbers.Count(kMostSplits, splitCount) || !numbers.Count(kMostSamples, sampleCount) || sampleCount == 0)
        return std::nullopt;
    ghost.splits.resize(splitCount);
    for (double& split : ghost.splits)
        if (!numbers.Next(split)) return std::nullopt;
    ghost.samples.resize(sampleCount);
    double last = -1.0;
    for (Sample& s : ghost.samples) {
        double v[8];
        for (double& n : v)
            if (!numbers.Next(n)) return std::nullopt;
        // Times 0, 0.5, 0.5 pass; 0, 0.5, 0.4 do not.
        if (v[0] < last) return std::nullopt;
        last = v[0];
        s.t = v[0];
        s.pose.position = {static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
        const Quaternion q{static_cast<float>(v[4]), static_cast<float>(v[5]), static_cast<float>(v[6]),
                           static_cast<float>(v[7])};
        // Rounding to four decimals leaves a rotation slightly off unit length, which normalizing
        // mends. A squared length under 0.5, such as that of four zeros, is taken for damage.
        if (Quaternion::Dot(q, q) < 0.5f) return std::nullopt;
        s.pose.rotation = q.Normalized();
    }
    // Numbers left over mean that the counts do not match the data.
    if (!numbers.AtEnd()) return std::nullopt;
    return ghost;
}

}  // namespace qd
