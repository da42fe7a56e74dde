#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace qd {

// Sound through OpenAL: on a device, or mixed into memory (loopback) where a caller asks for
// samples. Each backend has its own context, so several applications can play side by side.
class OpenAlBackend : public AudioBackend {
public:
    // Null when the device cannot be opened; `error` then says why. An empty name is the
    // system's default device.
    static std::unique_ptr<OpenAlBackend> OpenDevice(const std::string& deviceName, std::string* error = nullptr);
    // Null when this OpenAL cannot mix into memory.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(int sampleRate, std::string* error = nullptr);

    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    // The device's own name.
    std::string DeviceName() const;
    bool IsLoopback() const;
    // Mixes the next frames into interleaved stereo (left, right, ...). False unless loopback.
    bool RenderStereo(std::span<std::int16_t> interleaved);

    bool IsSilent() const override { return false; }
    BufferId CreateBuffer(std::span<const std::int16_t> samples, int sampleRate) override;
    void DestroyBuffer(BufferId buffer) override;
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetVoice(VoiceId voice, const VoiceSettings& settings) override;
    void PlayVoices(std::span<const VoiceId> voices) override;
    void StopVoices(std::span<const VoiceId> voices) override;
    void SetListener(const ListenerPose& pose) override;
    void SetMasterGain(float gain) override;
    void BeginUpdate() override;
    void EndUpdate() override;

private:
    struct Handles;
    explicit OpenAlBackend(std::unique_ptr<Handles> handles);
    // Makes this backend's context the current one; OpenAL calls act on whichever is.
    void Use() const;

    std::unique_ptr<Handles> al_;
};

}  // namespace qd
