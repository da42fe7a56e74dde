#pragma once

#include "platform/audio/AudioBackend.h"

namespace qd {

// The output of a machine without a sound card: accepts everything, plays nothing.
class NullAudioBackend : public AudioBackend {
public:
    bool IsSilent() const override { return true; }
    BufferId CreateBuffer(std::span<const std::int16_t>, int) override { return 0; }
    void DestroyBuffer(BufferId) override {}
    VoiceId CreateVoice() override { return 0; }
    void DestroyVoice(VoiceId) override {}
    void SetVoice(VoiceId, const VoiceSettings&) override {}
    void PlayVoices(std::span<const VoiceId>) override {}
    void StopVoices(std::span<const VoiceId>) override {}
    void SetListener(const ListenerPose&) override {}
    void SetMasterGain(float) override {}
};

}  // namespace qd
