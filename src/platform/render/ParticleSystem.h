#pragma once

#include <string>

#include "platform/render/RenderComponent.h"

namespace qd {

// A named particle effect ("sparks", ...) emitted from its object while playing.
class ParticleSystem : public RenderComponent {
public:
    static constexpr RenderList::Kind kRenderListKind = RenderList::Kind::ParticleSystem;
    ParticleSystem() : RenderComponent(kRenderListKind) {}

    std::string effect;

    void Play() {
        playing_ = true;
        ++playCount_;
    }
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    int PlayCount() const { return playCount_; }

private:
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace qd
