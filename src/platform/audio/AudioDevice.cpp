#include "platform/audio/AudioDevice.h"

#include <string>

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Log.h"

namespace qd {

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
