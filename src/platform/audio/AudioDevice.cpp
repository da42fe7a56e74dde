#include "platform/audio/AudioDevice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Log.h"

namespace qd {

namespace {

// Whether this machine has anything to play on: a sound card the kernel lists, or a sound server
// listening for this user. Asking the sound library on a machine with neither only makes it print
// a page of complaints to the terminal; whether sound works is ours to say, once, in the log.
bool HasSoundOutput() {
    if (std::getenv("PULSE_SERVER")) return true;
    std::filesystem::path runtime;
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) {
        runtime = dir;
    } else {
        runtime = "/run/user/" + std::to_string(::getuid());
    }
    std::error_code ignored;
    if (std::filesystem::exists(runtime / "pulse" / "native", ignored) ||
        std::filesystem::exists(runtime / "pipewire-0", ignored))
        return true;
    // The kernel's list reads " 0 [PCH ]: ..." per card, or "--- no soundcards ---".
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    while (std::getline(cards, line)) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] >= '0' && line[first] <= '9') return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<AudioBackend> OpenAudioDevice(Log& log, const AudioOptions& options) {
    std::string error;
    switch (options.output) {
        case AudioOptions::Output::Null:
            log.Debug("sound: off (silent output chosen)");
            return std::make_unique<NullAudioBackend>();
        case AudioOptions::Output::Loopback:
            if (auto loopback = OpenAlBackend::OpenLoopback(options.loopbackSampleRate, &error)) {
                log.Debug("sound: mixing into memory at " + std::to_string(options.loopbackSampleRate) + " Hz");
                return loopback;
            }
            break;
        case AudioOptions::Output::Device:
            if (options.deviceName.empty() && !HasSoundOutput()) {
                error = "no sound card or sound server";
                break;
            }
            if (auto device = OpenAlBackend::OpenDevice(options.deviceName, &error)) {
                log.Debug("sound: playing on " + device->DeviceName());
                return device;
            }
            break;
    }
    log.Debug("sound: off, " + error);
    return std::make_unique<NullAudioBackend>();
}

}  // namespace qd
