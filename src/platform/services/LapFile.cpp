/*
 * Turns a shared lap into checksummed little-endian bytes and back, and tests whether its poses
 * could be flown at a given speed. Write and Read mirror each other field by field: signature,
 * version, names and course index, lap time, gate times, poses, then a checksum over everything
 * before it. Writer appends to a growing vector, while Reader moves a position through a span and
 * refuses to pass its end. Read stops at the first fault and returns it as text. A change to the
 * layout has to be made on both sides.
 */
#include "platform/services/LapFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace qd {

namespace {

// The closing \r\n makes a file whose line endings were rewritten on the way fail the first
// comparison in Read.
constexpr std::uint8_t kMagic[8] = {'Q', 'D', 'L', 'A', 'P', 0x1a, '\r', '\n'};
// Times in the file are doubles; the lap time and the last sample's time are one number written
// twice, so they agree to far better than this unless someone made them disagree.
constexpr double kTimeAgreement = 1e-3;
// Slack on the distance a drone may cover between two poses: positions pass through the store's
// text, rounded to the millimetre on each axis.
constexpr float kPositionSlack = 0.05f;
// One pose takes 36 bytes: an 8-byte time, then position and rotation as seven 4-byte floats.
constexpr std::size_t kSampleBytes = 8 + 7 * 4;

// XORs each byte in before multiplying, the order that makes it FNV-1a; the product wraps modulo
// 2^32. Swapping the two steps would make Read refuse files written before the change.
std::uint32_t Fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    for (std::uint8_t b : bytes) {
        hash ^= b;
        hash *= 16777619u;
    }
    return hash;
}

class Writer {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), p, p + size);
    }
    // The type of the argument decides how many bytes go out, which is why Write casts its size_t
    // counts to fixed widths first.
    template <class T>
    void Little(T value) {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &value, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
        Bytes(b, sizeof(T));
    }
    void Name(const std::string& text) {
        // Longer names are cut to 96 bytes, so the length fits the single byte before the text.
        const std::size_t size = std::min(text.size(), LapFile::kMostNameBytes);
        Little(static_cast<std::uint8_t>(size));
        Bytes(text.data(), size);
    }
    std::vector<std::uint8_t> out;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t Left() const { return bytes_.size() - at_; }
    bool Bytes(void* into, std::size_t size) {
        // Comparing with what is left, rather than adding size to the position, cannot overflow. A
        // failed read copies nothing and leaves the position where it was.
        if (Left() < size) return false;
        std::memcpy(into, bytes_.data() + at_, size);
        at_ += size;
        return true;
    }
    template <class T>
    bool Little(T& value) {
        std::uint8_t b[sizeof(T)];
        if (!Bytes(b, sizeof(T))) return false;
        if constexpr (std::endian::native == std::endian::big)
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
        std::memcpy(&value, b, sizeof(T));
        return true;
    }
    // Empty on failure, with `why` saying which.
    bool Name(std::string& text, const char* what, std::string& why) {
        std::uint8_t size = 0;
        if (!Little(size)) return Cut(what, why);
        if (size == 0 || size > LapFile::kMostNameBytes) {
            why = std::string(what) + " of " + std::to_string(size) + " bytes";
            return false;
        }
        text.resize(size);
        if (!Bytes(text.data(), size)) return Cut(what, why);
        // A name goes onto labels and into messages: no control characters.
        for (unsigned char c : text)
            if (c < 0x20 || c == 0x7f) {
                why = std::string(what) + " with a control character";
                return false;
            }
        return true;
    }
    // Returns false in every case, so a caller can set the reason and fail in one return
    // statement.
    static bool Cut(const char* what, std::string& why) {
        why = std::string(what) + " cut short";
        return false;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", s);
    return text;
}

}  // namespace

std::vector<std::uint8_t> LapFile::Write(const SharedLap& lap) {
    Writer w;
    w.Bytes(kMagic, sizeof kMagic);
    w.Little(kVersion);
    w.Name(lap.map);
    w.Little(lap.courseIndex);
    w.Name(lap.drone);
    w.Name(lap.pilot);
    const RaceCourseGhost& g = lap.ghost;
    w.Little(g.lapSeconds);
    w.Little(static_cast<std::uint16_t>(std::min(g.splits.size(), kMostSplits)));
    for (std::size_t i = 0; i < std::min(g.splits.size(), kMostSplits); ++i) w.Little(g.splits[i]);
    w.Little(static_cast<std::uint32_t>(std::min(g.samples.size(), kMostSamples)));
    for (std::size_t i = 0; i < std::min(g.samples.size(), kMostSamples); ++i) {
        const RaceCourseGhost::Sample& s = g.samples[i];
        w.Little(s.t);
        for (float v : {s.pose.position.x, s.pose.position.y, s.pose.position.z, s.pose.rotation.x, s.pose.rotation.y,
                        s.pose.rotation.z, s.pose.rotation.w})
            w.Little(v);
    }
    // The sum is taken over the bytes so far, before its own four are appended; Read leaves out
    // the same four.
    w.Little(Fnv1a(w.out));
    return w.out;
}

std::variant<SharedLap, std::string> LapFile::Read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMostBytes) return std::string("larger than any lap (over 1 MiB)");
    std::uint8_t magic[sizeof kMagic];
    Reader r(bytes);
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        return std::string("not a lap file");
    std::uint16_t version = 0;
    if (!r.Little(version)) return std::string("version cut short");
    // Comes before the checksum, so a file of another version is named as such and not as damaged.
    if (version != kVersion)
        return "a lap file of version " + std::to_string(version) + "; this game reads version " +
               std::to_string(kVersion);
    // The sum first: a file damaged anywhere is one fault, however it reads.
    if (bytes.size() < sizeof kMagic + 2 + 4) return std::string("cut short");
    std::uint32_t stored = 0;
    Reader(bytes.subspan(bytes.size() - 4)).Little(stored);
    if (Fnv1a(bytes.first(bytes.size() - 4)) != stored) return std::string("damaged (its checksum does not match)");

    SharedLap lap;
    std::string why;
    if (!r.Name(lap.map, "map name", why)) return why;
    if (!r.Little(lap.courseIndex)) return std::string("course cut short");
    if (!r.Name(lap.drone, "drone name", why)) return why;
    if (!r.Name(lap.pilot, "pilot name", why)) return why;
    RaceCourseGhost& g = lap.ghost;
    if (!r.Little(g.lapSeconds)) return std::string("lap time cut short");
    // NaN would slip through both range comparisons, so isfinite has to be asked as well.
    if (!std::isfinite(g.lapSeconds) || g.lapSeconds < kShortestLap || g.lapSeconds > kLongestLap)
        return "a lap time of " + Seconds(g.lapSeconds);
    std::uint16_t splitCount = 0;
    if (!r.Little(splitCount)) return std::string("gate times cut short");
    if (splitCount == 0 || splitCount > kMostSplits) return std::to_string(splitCount) + " gate times";
    // With room for all the gate times checked here, the loop below can ignore what Little
    // returns.
    if (r.Left() < splitCount * std::size_t{8}) return std::string("gate times cut short");
    g.splits.resize(splitCount);
    // Starting from 0 makes the first gate time positive too; equal neighbours are refused as well
    // as falling ones.
    double last = 0.0;
    for (double& split : g.splits) {
        r.Little(split);
        if (!std::isfinite(split) || split <= last) return std::string("gate times that do not rise");
        last = split;
    }
    if (std::fabs(g.splits.back() - g.lapSeconds) > kTimeAgreement)
        return "a lap time of " + Seconds(g.lapSeconds) + " but its last gate at " + Seconds(g.splits.back());
    std::uint32_t sampleCount = 0;
    if (!r.Little(sampleCount)) return std::string("poses cut short");
    if (sampleCount < 2 || sampleCount > kMostSamples) return std::to_string(sampleCount) + " poses";
    // The 4 is the checksum, which r still counts as left. Two poses need exactly 2 * 36 + 4 = 76
    // bytes: with 75 the file is cut short, with 77 it has bytes after its last pose. The count
    // was capped above, so the product cannot overflow.
    if (r.Left() != sampleCount * kSampleBytes + 4)
        return r.Left() < sampleCount * kSampleBytes + 4 ? std::string("poses cut short")
                                                         : std::string("bytes after its last pose");
    g.samples.resize(sampleCount);
    for (std::size_t i = 0; i < g.samples.size(); ++i) {
        RaceCourseGhost::Sample& s = g.samples[i];
        float v[7];
        r.Little(s.t);
        for (float& f : v) r.Little(f);
        for (float f : v)
            if (!std::isfinite(f)) return "pose " + std::to_string(i) + " is not a number";
        if (!std::isfinite(s.t) || (i > 0 && s.t <= g.samples[i - 1].t))
            return "times that do not rise at pose " + std::to_string(i);
        const Quaternion q{v[3], v[4], v[5], v[6]};
        const float length2 = Quaternion::Dot(q, q);
        // This is the squared length, so lengths from about 0.71 to 1.41 pass and are scaled to 1
        // below; a quaternion near zero has no direction to normalise.
        if (length2 < 0.5f || length2 > 2.0f) return "pose " + std::to_string(i) + " has no rotation";
        s.pose = {{v[0], v[1], v[2]}, q.Normalized()};
    }
    if (g.samples.front().t != 0.0) return "a first pose at " + Seconds(g.samples.front().t) + ", not at the start";
    if (std::fabs(g.samples.back().t - g.lapSeconds) > kTimeAgreement)
        return "a lap time of " + Seconds(g.lapSeconds) + " but its poses end at " + Seconds(g.samples.back().t);
    return lap;
}

// Compares straight-line distances, which are never longer than the path flown, so a curve does
// not count against a lap. At 40 m/s, two poses 0.1 s apart may lie 4.05 m apart, slack included;
// 4.2 m is reported, with the speed given as 144 km/h. Fewer than two poses give an empty answer.
std::string LapFile::Unflyable(const RaceCourseGhost& ghost, float topSpeed) {
    for (std::size_t i = 1; i < ghost.samples.size(); ++i) {
        const RaceCourseGhost::Sample& a = ghost.samples[i - 1];
        const RaceCourseGhost::Sample& b = ghost.samples[i];
        const float distance = Vector3::Distance(a.pose.position, b.pose.position);
        const double dt = b.t - a.t;
        if (distance > static_cast<float>(dt) * topSpeed + kPositionSlack) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "it moves %.1f m in %.2f s at %.2f s into the lap, faster than the drone's %.0f km/h",
                          static_cast<double>(distance), dt, a.t, static_cast<double>(topSpeed) * 3.6);
            return text;
        }
    }
    return {};
}

}  // namespace qd
