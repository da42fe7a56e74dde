#pragma once

#include <string>

#include "platform/core/Component.h"

namespace qd {

// Which of the player's volume settings a sound follows.
enum class SoundCategory {
    Effects,
    // The drones' own motor and propeller sounds.
    Motors,
};

// A sound played from its object: what the game asks for. Once a window runner has started the
// AudioSystem, it follows these fields every frame; headless runs keep them as plain data. Either
// way a one-shot sound counts as playing until it is stopped, even after its clip has ended.
class AudioSource : public Component {
public:
    float pitch = 1.0f;
    float volume = 1.0f;
    // 0 is flat (2D), 1 fully positional.
    float spatialBlend = 0.0f;
    bool loop = false;
    // Starts playing whenever the source is enabled.
    bool playOnAwake = false;
    SoundCategory category = SoundCategory::Effects;
    std::string clip;

    void Play();
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    // How often Play was called (or playOnAwake fired).
    int PlayCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override { Stop(); }

private:
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace qd
