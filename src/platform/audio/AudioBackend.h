#pragma once

#include <cstdint>
#include <span>

#include "platform/audio/ListenerPose.h"
#include "platform/audio/VoiceSettings.h"

namespace qd {

// The sound output the audio system drives: buffers of samples, voices that play them, and the
// listener. OpenAL behind it when there is a device, nothing when there is none, and a
// recording stand-in in tests.
class AudioBackend {
public:
    using BufferId = std::uint32_t;
    using VoiceId = std::uint32_t;

    virtual ~AudioBackend() = default;

    // True when nothing would be heard whatever is played: the system then skips its work.
    virtual bool IsSilent() const = 0;

    // Mono 16-bit samples. 0 when the buffer could not be made.
    virtual BufferId CreateBuffer(std::span<const std::int16_t> samples, int sampleRate) = 0;
    virtual void DestroyBuffer(BufferId buffer) = 0;

    // 0 when the output has no voice left.
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    virtual void SetVoice(VoiceId voice, const VoiceSettings& settings) = 0;
    // Starts the voices from the beginning of their buffers, all at the same sample.
    virtual void PlayVoices(std::span<const VoiceId> voices) = 0;
    virtual void StopVoices(std::span<const VoiceId> voices) = 0;

    virtual void SetListener(const ListenerPose& pose) = 0;
    // Overall gain, 0..1.
    virtual void SetMasterGain(float gain) = 0;

    // Changes between these two calls reach the ears together, in one mixing step.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};

}  // namespace qd
