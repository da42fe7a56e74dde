/*
 * Counts every start, so a replay shows even while already playing.
 */
#include "platform/audio/AudioSource.h"

namespace qd {

void AudioSource::Play() {
    playing_ = true;
    ++playCount_;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

}  // namespace qd
