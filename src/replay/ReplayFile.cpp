/*
 * Turns a Replay into bytes and back, and moves those bytes to and from disk. The layout is a head
 * of magic, version and total length, then the names and the flight's length, then frames, samples
 * and events as counted lists, and last a CRC-32 of what precedes it. Times are kept as delays
 * since the record before and frame positions as steps, both as varints. Encode and Decode must
 * visit the fields in the same order, since nothing in the file labels them. Decode reports bad
 * input by throwing ReplayError, and Write reports failure through its return value and a message.
 */
#include "replay/ReplayFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

#include "platform/net/ByteReader.h"
#include "platform/net/ByteWriter.h"

namespace qd {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'Q', 'D', 'R', 'E', 'P', 'L', 'A', 'Y'};
// A flight longer than this (over eleven days) is no flight of ours.
constexpr std::int64_t kLongestUs = 1'000'000LL * 1'000'000LL;
// Just under the largest 32-bit integer, 2,147,483,647, so a position that passes this limit fits
// the narrowing cast in Reader::Millimetres.
constexpr std::int64_t kLargestMillimetres = 2'000'000'000LL;

// The standard reflected CRC-32, taken a byte at a time through a table built on the first call.
// Changing the polynomial, the start value or the final inversion would make existing files fail
// their checksum.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Eight single-bit steps worked out beforehand for each byte value, so that the loop
            // below needs one lookup per byte.
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Folds the sign into the lowest bit so that small numbers of either sign stay small: 0, -1, 1, -2
// become 0, 1, 2, 3. The value must lie within 32 signed bits, since the upper half is dropped.
std::uint32_t ZigZag(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    return static_cast<std::uint32_t>((u << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

// The inverse: 5 gives 2 XOR -1, which is -3. The result lies within 32 signed bits, so the casts
// of an event's a and b in Decode lose nothing.
std::int64_t UnZigZag(std::uint32_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1u);
}

// Cut to the length Reader::Name accepts, because a longer name would make the file unreadable.
void WriteName(ByteWriter& w, const std::string& name) {
    w.String8(std::string_view(name).substr(0, Replay::kLongestName));
}

void WriteRotation(ByteWriter& w, const ReplayPose& pose) {
    for (std::int16_t c : pose.smallest) w.I16(c);
}

// The difference between two times or places as the file keeps it: within what a varint holds.
std::uint32_t Step(std::int64_t from, std::int64_t to) {
    // Taken in 64 bits, as two 32-bit positions can lie further apart than 32 signed bits hold.
    // Such a difference is held to the nearest limit before ZigZag narrows it.
    const std::int64_t d = to - from;
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    return ZigZag(d > most ? most : (d < -most ? -most : d));
}

// Times only go forward.
std::uint32_t Delay(std::int64_t from, std::int64_t to) {
    // A time at or before the last one becomes no delay. The upper limit of 32 bits is a little
    // over 71 minutes in microseconds.
    const std::int64_t d = to - from;
    return d <= 0 ? 0u
                  : static_cast<std::uint32_t>(std::min<std::int64_t>(d, std::numeric_limits<std::uint32_t>::max()));
}

// Wraps ByteReader so that bad input ends in a ReplayError. ByteReader only notes that a read ran
// short, so Whole must follow a read, or a group of them, before the values are relied on.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    [[noreturn]] void Fault(const std::string& what) { throw ReplayError(what); }

    void Check(bool ok, const char* what) {
        if (!ok) Fault(what);
    }
    // A short read anywhere is a file cut off before its end.
    void Whole() {
        if (!in_.Ok()) Fault("the file is cut short or damaged");
    }

    std::string Name(const char* what) {
        // The view is copied into a string of its own only after the checks. Control characters
        // are refused, while bytes from 0x80 up pass, so names in UTF-8 are kept. The unsigned
        // cast below matters where char is signed: without it those bytes would count as below
        // 0x20.
        const std::string_view text = in_.String8();
        Whole();
        Check(text.size() <= Replay::kLongestName, what);
        for (char c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) Fault(what);
        return std::string(text);
    }

    // A count of records each at least `smallest` bytes long, which the rest of the file must
    // be able to hold before anything is made room for.
    std::size_t Count(std::size_t smallest) {
        // Multiplied in 64 bits, so a huge count cannot wrap round to a small one. A claimed
        // million frames of at least 19 bytes needs 19,000,000 bytes still to come, or it is
        // refused before the caller resizes its list.
        const std::uint32_t n = in_.U32();
        Whole();
        if (static_cast<std::uint64_t>(n) * smallest > in_.Remaining()) Fault("the file is cut short or damaged");
        return n;
    }

    // Adds the stored delay to the caller's running clock, which must start at 0 for each list.
    // The clock never passes the limit by more than one 32-bit delay before the check throws, so
    // it cannot overflow.
    std::int64_t Time(std::int64_t& clock) {
        clock += static_cast<std::int64_t>(in_.VarU32());
        Whole();
        Check(clock <= kLongestUs, "a time is beyond the flight's length");
        return clock;
    }

    // Adds a stored step to the place it was measured from: the frame before for a frame, 0 for a
    // sample. The sum is made and checked in 64 bits before it is narrowed.
    std::int32_t Millimetres(std::int64_t from) {
        const std::int64_t v = from + UnZigZag(in_.VarU32());
        Whole();
        Check(v >= -kLargestMillimetres && v <= kLargestMillimetres, "a position is out of range");
        return static_cast<std::int32_t>(v);
    }

    void Rotation(ReplayPose& pose) {
        for (std::int16_t& c : pose.smallest) c = in_.I16();
        Whole();
    }

    // For plain reads that need no check of their own. The caller calls Whole afterwards.
    ByteReader& In() { return in_; }

private:
    ByteReader in_;
};

// A race's event holds what its displays can show: a place among the racers, a time, a pilot
// the file names.
void CheckRace(Reader& r, const ReplayEvent& e, std::size_t pilots) {
    // Racers are held to the same limit as the file's list of pilots.
    constexpr std::int32_t most = static_cast<std::int32_t>(Replay::kMostDrones);
    const auto pilot = [&](std::int32_t p) { return p >= 0 && static_cast<std::size_t>(p) < pilots; };
    switch (e.kind) {
        case ReplayEvent::Kind::RaceStart:
            r.Check(e.a >= 1 && e.a <= 1000 && e.b >= 0 && e.b <= most, "a race's start is damaged");
            break;
        case ReplayEvent::Kind::RaceOrder:
            r.Check(e.a >= 0 && e.a <= most && e.b >= 0 && e.b <= most, "a race's order is damaged");
            break;
        case ReplayEvent::Kind::RaceLap:
            r.Check(e.a >= 1 && e.a <= 1000, "a race's lap is damaged");
            break;
        case ReplayEvent::Kind::RaceGap:
            // -1 says that there is no racer ahead, so it is let through.
            r.Check(e.a >= -1, "a race's gap is damaged");
            break;
        case ReplayEvent::Kind::RaceOver:
            // One result follows for each pilot counted here, so there cannot be more of them than
            // pilots listed.
            r.Check(e.a >= 0 && static_cast<std::size_t>(e.a) <= pilots, "a race's results are damaged");
            break;
        case ReplayEvent::Kind::RaceResult:
            r.Check(pilot(e.a), "a race's result names a pilot the file does not list");
            // -1 marks a racer who did not finish. A best lap has no such mark, so its time must
            // be 0 or more.
            r.Check(e.b >= -1, "a race's time is out of range");
            break;
        case ReplayEvent::Kind::RaceBestLap:
            r.Check(pilot(e.a), "a race's best lap names a pilot the file does not list");
            r.Check(e.b >= 0, "a race's time is out of range");
            break;
        // The flight's and the battle's kinds carry on with a and b as they were read.
        default:
            break;
    }
}

}  // namespace

// Lays out the whole file in memory and seals it. A field added here has to be read at the same
// place in Decode, under a higher kVersion so that older files still load.
std::vector<std::uint8_t> ReplayFile::Encode(const Replay& replay) {
    std::vector<std::uint8_t> out;
    // Only an estimate to spare reallocations; the varints make the true size vary.
    out.reserve(64 + replay.frames.size() * 16 + replay.samples.size() * 16 + replay.events.size() * 8);
    ByteWriter w(out);
    w.Bytes(kMagic);
    w.U16(kVersion);
    // The whole file's length, filled in at the end: a file cut short says so.
    w.U64(0);
    WriteName(w, replay.map);
    WriteName(w, replay.drone);
    WriteName(w, replay.date);
    w.U64(static_cast<std::uint64_t>(replay.lengthUs));
    // Lists are cut where Decode would refuse them as too long. The count written is the cut one,
    // so it agrees with the names that follow.
    const std::size_t drones = std::min(replay.drones.size(), Replay::kMostDrones);
    w.U16(static_cast<std::uint16_t>(drones));
    for (std::size_t i = 0; i < drones; ++i) WriteName(w, replay.drones[i]);
    const std::size_t pilots = std::min(replay.pilots.size(), Replay::kMostDrones);
    w.U16(static_cast<std::uint16_t>(pilots));
    for (std::size_t i = 0; i < pilots; ++i) WriteName(w, replay.pilots[i]);

    w.U32(static_cast<std::uint32_t>(replay.frames.size()));
    std::int64_t clock = 0;
    // Starts at zero, so the first frame's steps are its full position. After that only the
    // movement is kept: from 1000 mm to 1005 mm is a step of 5, stored as 10.
    ReplayPose last;
    for (const ReplayFrame& f : replay.frames) {
        w.VarU32(Delay(clock, f.timeUs));
        clock = f.timeUs;
        for (std::int8_t s : f.sticks) w.I8(s);
        // Flags take the low six bits and the left-out component the top two: flags 7 with
        // component 3 gives 7 + 192 = 199. A flag above 32 would not fit.
        w.U8(static_cast<std::uint8_t>((f.flags & 0x3Fu) | ((f.pose.largest & 3u) << 6)));
        for (std::size_t i = 0; i < 3; ++i) w.VarU32(Step(last.millimetres[i], f.pose.millimetres[i]));
        WriteRotation(w, f.pose);
        w.F32(f.speed);
        last = f.pose;
    }

    w.U32(static_cast<std::uint32_t>(replay.samples.size()));
    // Each list counts its times from zero again, and Decode resets its clock at the same places.
    clock = 0;
    for (const ReplaySample& s : replay.samples) {
        w.VarU32(Delay(clock, s.timeUs));
        clock = s.timeUs;
        w.U16(s.drone);
        w.U8(s.pose.largest & 3u);
        // Whole positions rather than steps, since neighbouring samples may belong to different
        // drones.
        for (std::int32_t mm : s.pose.millimetres) w.VarU32(ZigZag(mm));
        WriteRotation(w, s.pose);
    }

    w.U32(static_cast<std::uint32_t>(replay.events.size()));
    clock = 0;
    for (const ReplayEvent& e : replay.events) {
        w.VarU32(Delay(clock, e.timeUs));
        clock = e.timeUs;
        w.U8(static_cast<std::uint8_t>(e.kind));
        w.VarU32(ZigZag(e.a));
        w.VarU32(ZigZag(e.b));
    }
    // Room for the checksum, which Seal fills in.
    w.U32(0);
    Seal(out);
    return out;
}

// Writes the total length into the head and the checksum into the last four bytes. The length must
// go in first because the checksum covers it. Bytes changed after this need sealing again, or
// Decode refuses them. Anything shorter than 22 bytes, the head and the checksum together, is left
// as it is.
void ReplayFile::Seal(std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t lengthAt = kMagic.size() + 2;
    if (bytes.size() < lengthAt + 8 + 4) return;
    const std::uint64_t whole = bytes.size();
    // Lowest byte first; the order has to agree with what ByteReader reads back.
    for (std::size_t i = 0; i < 8; ++i) bytes[lengthAt + i] = static_cast<std::uint8_t>(whole >> (8 * i));
    const std::uint32_t crc = Crc32(std::span(bytes).first(bytes.size() - 4));
    for (std::size_t i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Checks from the outside in: magic, version, length, checksum, and only then the contents. Each
// step gives its own message, and the Replay is returned only once the whole file has passed.
Replay ReplayFile::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kMagic.size() || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
        throw ReplayError("not a replay file");
    constexpr std::size_t kHead = kMagic.size() + 2 + 8;
    constexpr std::size_t kChecksum = 4;
    // A whole of 0 means that the full length is not known, and the message then leaves it out.
    auto cut = [&bytes](std::uint64_t whole) {
        throw ReplayError("the file is cut short (" + std::to_string(bytes.size()) + " bytes" +
                          (whole ? " of " + std::to_string(whole) : std::string()) + ")");
    };
    if (bytes.size() < kMagic.size() + 2) cut(0);
    ByteReader head(bytes.subspan(kMagic.size()));
    const std::uint16_t version = head.U16();
    // Judged before the length and the checksum, so a file from a newer game is reported as such
    // even if its layout differs further on.
    if (version > kVersion)
        throw ReplayError("a replay of version " + std::to_string(version) + ", made by a newer game (this one plays " +
                          std::to_string(kVersion) + ")");
    if (version < 1) throw ReplayError("the file is damaged (version 0)");
    if (bytes.size() < kHead + kChecksum) cut(0);
    const std::uint64_t whole = head.U64();
    // Compared before the checksum, which would fail as well on a file cut short but could not
    // tell how much is missing.
    if (whole > bytes.size()) cut(whole);
    if (whole < bytes.size()) throw ReplayError("the file goes on past its end");
    ByteReader tail(bytes.last(kChecksum));
    if (tail.U32() != Crc32(bytes.first(bytes.size() - kChecksum)))
        throw ReplayError("the file is damaged (its checksum does not match)");
    // The contents alone, without the 18 bytes of head and the 4 of checksum, so that AtEnd below
    // means that the last event was the last thing in them.
    Reader r(bytes.subspan(kHead, bytes.size() - kHead - kChecksum));
    ByteReader& in = r.In();

    Replay replay;
    replay.map = r.Name("the map's name is damaged");
    replay.drone = r.Name("the drone's name is damaged");
    replay.date = r.Name("the date is damaged");
    const std::uint64_t length = in.U64();
    r.Whole();
    // Compared while still unsigned; a value with the top bit set would turn negative in the cast
    // and slip under the limit.
    r.Check(length <= static_cast<std::uint64_t>(kLongestUs), "the flight's length is out of range");
    replay.lengthUs = static_cast<std::int64_t>(length);
    const std::size_t drones = in.U16();
    r.Whole();
    r.Check(drones <= Replay::kMostDrones, "too many drones");
    for (std::size_t i = 0; i < drones; ++i) replay.drones.push_back(r.Name("a drone's name is damaged"));
    // The first files named no pilots, and held no race's events.
    const std::size_t pilots = version >= 2 ? in.U16() : 0;
    r.Whole();
    r.Check(pilots <= Replay::kMostDrones, "too many pilots");
    for (std::size_t i = 0; i < pilots; ++i) replay.pilots.push_back(r.Name("a pilot's name is damaged"));
    // Version 1 files stop at kind 6, so a race's event in one of them is treated as damage.
    const std::uint8_t lastKind = version >= 2 ? ReplayEvent::kLastKind : ReplayEvent::kLastKindOfVersion1;

    // The smallest record of each kind: a frame of one-byte varints, a sample, an event.
    replay.frames.resize(r.Count(1 + 4 + 1 + 3 + 6 + 4));
    std::int64_t clock = 0;
    ReplayPose last;
    for (ReplayFrame& f : replay.frames) {
        f.timeUs = r.Time(clock);
        for (std::int8_t& s : f.sticks) s = in.I8();
        const std::uint8_t flags = in.U8();
        r.Whole();
        f.flags = flags & 0x3Fu;
        // Two bits can only give 0 to 3, so this needs no check, unlike the full byte a sample
        // spends on it.
        f.pose.largest = static_cast<std::uint8_t>(flags >> 6);
        for (std::size_t i = 0; i < 3; ++i) f.pose.millimetres[i] = r.Millimetres(last.millimetres[i]);
        r.Rotation(f.pose);
        const float speed = in.F32();
        r.Whole();
        // NaN and infinity are refused along with speeds below zero.
        r.Check(std::isfinite(speed) && speed >= 0.0f, "a speed is out of range");
        f.speed = speed;
        last = f.pose;
    }

    replay.samples.resize(r.Count(1 + 2 + 1 + 3 + 6));
    clock = 0;
    for (ReplaySample& s : replay.samples) {
        s.timeUs = r.Time(clock);
        s.drone = in.U16();
        const std::uint8_t largest = in.U8();
        r.Whole();
        // Checked here so that a sample's drone can be used as an index into Replay::drones.
        r.Check(s.drone < drones, "a sample names a drone the file does not list");
        r.Check(largest <= 3, "a rotation is damaged");
        s.pose.largest = largest;
        for (std::int32_t& mm : s.pose.millimetres) mm = r.Millimetres(0);
        r.Rotation(s.pose);
    }

    replay.events.resize(r.Count(1 + 1 + 1 + 1));
    clock = 0;
    for (ReplayEvent& e : replay.events) {
        e.timeUs = r.Time(clock);
        const std::uint8_t kind = in.U8();
        const std::uint32_t a = in.VarU32();
        const std::uint32_t b = in.VarU32();
        r.Whole();
        // Tested on the raw byte, before it becomes a Kind, so that no value outside the enum gets
        // into the Replay.
        r.Check(kind >= 1 && kind <= lastKind, "an event of an unknown kind");
        e.kind = static_cast<ReplayEvent::Kind>(kind);
        e.a = static_cast<std::int32_t>(UnZigZag(a));
        e.b = static_cast<std::int32_t>(UnZigZag(b));
        CheckRace(r, e, pilots);
    }
    r.Check(in.AtEnd(), "the file goes on past its end");
    // Delays are never negative, so times cannot fall within a list and its last record is its
    // latest. Comparing the three last ones therefore covers them all.
    const std::int64_t latest = std::max({replay.frames.empty() ? 0 : replay.frames.back().timeUs,
                                          replay.samples.empty() ? 0 : replay.samples.back().timeUs,
                                          replay.events.empty() ? 0 : replay.events.back().timeUs});
    r.Check(latest <= replay.lengthUs, "a time is beyond the flight's length");
    return replay;
}

// Loads the whole file and decodes it, putting the file's name in front of whatever goes wrong.
// The size is tested before memory is taken for it.
Replay ReplayFile::Read(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) throw ReplayError(name + ": a folder, not a replay file");
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw ReplayError(name + ": cannot be read (" + ec.message() + ")");
    if (size > kLargestFile) throw ReplayError(name + ": too large to be a replay file");
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) throw ReplayError(name + ": cannot be read");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and goes on to Decode, which says that it is no replay.
    const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (got != bytes.size()) throw ReplayError(name + ": cannot be read");
    try {
        return Decode(bytes);
    } catch (const ReplayError& e) {
        throw ReplayError(name + ": " + e.what());
    }
}

// Reads at most the first 221 bytes, so the cost does not grow with the flight. Only the map, the
// drone, the date and the length are filled in. Neither the stored size nor the checksum is looked
// at, so a file that passes here can still be refused by Read.
Replay ReplayFile::ReadHeader(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) throw ReplayError(name + ": cannot be read");
    // The magic, version and size, three names and the length.
    std::vector<std::uint8_t> bytes(kMagic.size() + 2 + 8 + 3 * (1 + Replay::kLongestName) + 8);
    // Shrunk to what was really read, so that a shorter file makes the reader run out instead of
    // reading zeros.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    auto fault = [&name](const std::string& what) { return ReplayError(name + ": " + what); };
    if (bytes.size() < kMagic.size() || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
        throw fault("not a replay file");
    ByteReader in(std::span<const std::uint8_t>(bytes).subspan(kMagic.size()));
    const std::uint16_t version = in.U16();
    if (in.Ok() && version > kVersion) throw fault("made by a newer game");
    // Steps over the stored size to reach the names.
    in.U64();
    Replay replay;
    auto text = [&in]() {
        const std::string_view t = in.String8();
        return std::string(t.substr(0, Replay::kLongestName));
    };
    replay.map = text();
    replay.drone = text();
    replay.date = text();
    // An overlong flight is held to the limit here, where Decode would throw.
    replay.lengthUs = static_cast<std::int64_t>(std::min<std::uint64_t>(in.U64(), kLongestUs));
    if (!in.Ok() || version < 1) throw fault("the file is cut short or damaged");
    for (const std::string* t : {&replay.map, &replay.drone, &replay.date})
        for (char c : *t)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) throw fault("the file is damaged");
    return replay;
}

// Writes to a ".part" file beside the target and renames it once it is complete, so a failed write
// leaves an earlier file of that name as it was. On failure the part is removed, error is set and
// false is returned; on success error is not touched.
bool ReplayFile::Write(const std::filesystem::path& file, const Replay& replay, std::string& error) {
    const std::vector<std::uint8_t> bytes = Encode(replay);
    std::filesystem::path part = file;
    part += ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) {
        error = part.string() + ": cannot be written";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes what is still buffered, so a full disk may show only here. It is done
    // whether or not the write succeeded.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(part, ec);
        error = part.string() + ": cannot be written (the disk may be full)";
        return false;
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace qd
