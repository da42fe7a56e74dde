#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"

namespace qd {

class Log;
class Scene;

// Plays what the scene's sound sources ask for through the output the program handed its app
// (the sound card, or silence). The app updates it once per frame, in its audio phase; on a
// silent output sound sources stay plain data, which is what headless runs and tests get.
class AudioSystem {
public:
    // A positional sound is at full volume within this distance (m) of the listener and falls off
    // as reference / distance beyond it.
    static constexpr float kReferenceDistance = 2.0f;

    AudioSystem(Log& log, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Closes the output and goes silent; sound sources are plain data again.
    void Shutdown();

    // Once per frame, after the late updates: moves the listener to the main camera and follows
    // every shown, enabled sound source of the scene. Voices of sources that are gone, hidden or
    // disabled are released.
    void Update(Scene& scene);

    // 0..1, over everything: what the program needs (silence while paused), apart from the
    // player's own mix, so that neither overwrites the other.
    void SetMasterVolume(float volume);
    float GetMasterVolume() const { return masterVolume_; }
    // The player's volume settings, each 0..1; muted silences everything whatever the volumes.
    struct Mix {
        float master = 1.0f;
        float motors = 1.0f;
        float effects = 1.0f;
        bool muted = false;
    };
    void SetMix(const Mix& mix);
    const Mix& GetMix() const { return mix_; }
    // No device: Update does nothing.
    bool IsSilent() const { return backend_->IsSilent(); }
    AudioBackend& GetBackend() { return *backend_; }
    // Sound sources that hold voices right now.
    std::size_t VoicedSourceCount() const;

private:
    // What has been sent for one sound source.
    struct Track {
        Ref<AudioSource> source;
        AudioBackend::VoiceId flat = 0;
        AudioBackend::VoiceId positional = 0;
        AudioBackend::BufferId buffer = 0;
        std::string clip;
        int playCount = 0;
        bool playing = false;
        std::uint64_t seenFrame = 0;
    };

    void Follow(AudioSource& source);
    void FollowCamera(Scene& scene);
    bool CreateVoices(Track& track);
    void Release(Track& track);
    AudioBackend::BufferId BufferFor(const std::string& clip);

    Log& log_;
    std::unique_ptr<AudioBackend> backend_;
    void SendMasterGain();

    float masterVolume_ = 1.0f;
    Mix mix_;
    std::uint64_t frame_ = 0;
    bool toldOutOfVoices_ = false;
    std::unordered_map<const AudioSource*, Track> tracks_;
    // 0 for a name no clip has: those stay silent, reported once.
    std::map<std::string, AudioBackend::BufferId, std::less<>> buffers_;
};

}  // namespace qd
