#pragma once

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioOptions.h"

namespace qd {

class Log;

// Opens the sound output the options ask for. Where there is none (no sound card, a headless
// machine) the output is a silent one and the log gets one Debug line saying why; opening never
// fails.
std::unique_ptr<AudioBackend> OpenAudioDevice(Log& log, const AudioOptions& options);

}  // namespace qd
