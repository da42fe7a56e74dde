#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "replay/Replay.h"

namespace qd {

// A replay file that cannot be played: damaged, cut short, not a replay, or written by a newer
// game. The message is one line naming the fault.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The replay file, written down in docs/replays.md: a magic, a version, what was flown, then the
// frames, the other drones' samples and the events, each counted, and a checksum of it all.
class ReplayFile {
public:
    static constexpr std::uint16_t kVersion = 2;
    static constexpr const char* kExtension = ".qdreplay";
    // Far more than hours of flight among many drones: a bigger file is not one of ours.
    static constexpr std::uintmax_t kLargestFile = 512u * 1024u * 1024u;

    static std::vector<std::uint8_t> Encode(const Replay& replay);
    // Writes the length and checksum of a file's bytes into their places (the last four bytes
    // and those after the version), as Encode does: what a fuzzer needs to reach past them.
    static void Seal(std::vector<std::uint8_t>& bytes);
    // Throws ReplayError.
    static Replay Decode(std::span<const std::uint8_t> bytes);
    // Throws ReplayError naming the file.
    static Replay Read(const std::filesystem::path& file);
    // What a list shows of a file (its map, drone, date and length, nothing after), read from
    // its first bytes alone: the whole is checked when it is played. Throws ReplayError naming
    // the file.
    static Replay ReadHeader(const std::filesystem::path& file);
    // Written beside its place, then moved into it, so that a full disk never leaves half a file
    // under the name. False with `error` set when it could not be written.
    static bool Write(const std::filesystem::path& file, const Replay& replay, std::string& error);
};

}  // namespace qd
