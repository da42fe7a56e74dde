#pragma once

#include <string>

namespace qd {

// How the sound output is opened.
struct AudioOptions {
    enum class Output {
        // The system's sound device (or `deviceName`); silent when there is none.
        Device,
        // Silent without touching any device.
        Null,
        // Mixed into memory on request instead of a device, for checking what would be heard.
        Loopback,
    };
    Output output = Output::Device;
    // Empty: the system's default device.
    std::string deviceName;
    // Mixing rate of a loopback output.
    int loopbackSampleRate = 44100;
    float masterVolume = 1.0f;
};

}  // namespace qd
