#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <array>

#include "platform/audio/ClipSynthesis.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace qd {

AudioSystem::AudioSystem(Log& log, std::unique_ptr<AudioBackend> backend) : log_(log), backend_(std::move(backend)) {
    if (backend_->IsSilent()) return;
    SendMasterGain();
    // Every flight needs the motor; making it now keeps the first frame from stalling.
    BufferFor("motor");
}

AudioSystem::~AudioSystem() {
    for (auto& [source, track] : tracks_) Release(track);
    for (const auto& [name, buffer] : buffers_)
        if (buffer) backend_->DestroyBuffer(buffer);
}

void AudioSystem::Shutdown() {
    for (auto& [source, track] : tracks_) Release(track);
    tracks_.clear();
    for (const auto& [name, buffer] : buffers_)
        if (buffer) backend_->DestroyBuffer(buffer);
    buffers_.clear();
    backend_ = std::make_unique<NullAudioBackend>();
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    SendMasterGain();
}

void AudioSystem::SetMix(const Mix& mix) {
    // NaN from a damaged preference plays as silence rather than reaching the output.
    const auto unit = [](float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; };
    mix_ = {unit(mix.master), unit(mix.motors), unit(mix.effects), mix.muted};
    SendMasterGain();
}

void AudioSystem::SendMasterGain() {
    if (backend_->IsSilent()) return;
    backend_->SetMasterGain(mix_.muted ? 0.0f : masterVolume_ * mix_.master);
}

std::size_t AudioSystem::VoicedSourceCount() const {
    return static_cast<std::size_t>(
        std::count_if(tracks_.begin(), tracks_.end(), [](const auto& entry) { return entry.second.flat != 0; }));
}

void AudioSystem::Update(Scene& scene) {
    if (backend_->IsSilent()) return;
    ++frame_;
    backend_->BeginUpdate();
    FollowCamera(scene);
    for (GameObject* root : scene.Roots()) {
        if (root->IsDestroyed()) continue;
        for (AudioSource* source : root->GetComponentsInChildren<AudioSource>()) {
            if (source->IsActiveAndEnabled() && !source->GetGameObject().IsDestroyed()) Follow(*source);
        }
    }
    // Not met this frame: destroyed, hidden, disabled, or left behind with an unloaded scene.
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (it->second.seenFrame == frame_) {
            ++it;
            continue;
        }
        Release(it->second);
        it = tracks_.erase(it);
    }
    backend_->EndUpdate();
}

void AudioSystem::FollowCamera(Scene& scene) {
    // Without a camera the ears stay where they were last.
    Camera* camera = Camera::Main(scene);
    if (!camera) return;
    const Transform& t = camera->GetTransform();
    backend_->SetListener({t.GetPosition(), t.GetForward(), t.GetUp()});
}

void AudioSystem::Follow(AudioSource& source) {
    Track& track = tracks_[&source];
    if (track.source.Get() != &source) {
        // A new source, or a new one living where a destroyed one did.
        Release(track);
        track = Track{};
        track.source = Ref<AudioSource>(source);
    }
    track.seenFrame = frame_;

    if (!source.IsPlaying()) {
        if (track.playing && track.flat) {
            const std::array voices{track.flat, track.positional};
            backend_->StopVoices(voices);
        }
        track.playing = false;
        track.playCount = source.PlayCount();
        return;
    }

    // Play() while playing starts the clip over, as does a change of clip.
    bool restart = !track.playing || source.PlayCount() != track.playCount || source.clip != track.clip;
    track.playing = true;
    track.playCount = source.PlayCount();
    if (restart) {
        track.clip = source.clip;
        track.buffer = BufferFor(source.clip);
    }
    if (!track.buffer) {
        if (track.flat) {
            const std::array voices{track.flat, track.positional};
            backend_->StopVoices(voices);
        }
        return;
    }
    if (!track.flat) {
        if (!CreateVoices(track)) {
            // Tried again next frame, when another sound may have let its voices go.
            track.playing = false;
            return;
        }
        restart = true;
    }

    // A spatial blend b plays the clip on two voices in lockstep: one at the listener, flat and
    // never attenuated, at (1 - b) of the volume; one at the source's place in the world, panned
    // and falling off with distance, at b of it. The two read the same samples at the same pitch
    // from the same start, so they add coherently and a linear crossfade keeps the loudness
    // steady while the flight model slides the blend. Moving a single voice between the listener
    // and the source instead would change its loudness with the blend and swing its panning
    // hard as it neared the listener, since OpenAL pans by direction however close a source is.
    const float categoryGain = source.category == SoundCategory::Motors ? mix_.motors : mix_.effects;
    const float volume = std::clamp(source.volume, 0.0f, 1.0f) * categoryGain;
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    VoiceSettings flat;
    flat.buffer = track.buffer;
    flat.gain = volume * (1.0f - blend);
    flat.pitch = std::clamp(source.pitch, 0.01f, 8.0f);
    flat.loop = source.loop;
    flat.listenerRelative = true;
    flat.position = Vector3::Zero();
    flat.referenceDistance = kReferenceDistance;
    VoiceSettings positional = flat;
    positional.gain = volume * blend;
    positional.listenerRelative = false;
    positional.position = source.GetTransform().GetPosition();
    backend_->SetVoice(track.flat, flat);
    backend_->SetVoice(track.positional, positional);
    if (restart) {
        const std::array voices{track.flat, track.positional};
        backend_->PlayVoices(voices);
    }
}

bool AudioSystem::CreateVoices(Track& track) {
    track.flat = backend_->CreateVoice();
    track.positional = track.flat ? backend_->CreateVoice() : 0;
    if (track.flat && track.positional) return true;
    if (track.flat) backend_->DestroyVoice(track.flat);
    track.flat = 0;
    track.positional = 0;
    if (!toldOutOfVoices_) {
        log_.Debug("sound: the output has no voice left; some sounds stay silent");
        toldOutOfVoices_ = true;
    }
    return false;
}

void AudioSystem::Release(Track& track) {
    if (track.flat) backend_->DestroyVoice(track.flat);
    if (track.positional) backend_->DestroyVoice(track.positional);
    track.flat = 0;
    track.positional = 0;
}

AudioBackend::BufferId AudioSystem::BufferFor(const std::string& clip) {
    // A source without a clip yet is quiet, not a mistake.
    if (clip.empty()) return 0;
    if (auto found = buffers_.find(clip); found != buffers_.end()) return found->second;
    AudioBackend::BufferId buffer = 0;
    if (auto made = SynthesiseClip(clip)) {
        buffer = backend_->CreateBuffer(made->samples, made->sampleRate);
        if (!buffer) log_.Debug("sound: could not load the clip '" + clip + "'; it stays silent");
    } else {
        log_.Debug("sound: no clip named '" + clip + "'; it stays silent");
    }
    buffers_.emplace(clip, buffer);
    return buffer;
}

}  // namespace qd
