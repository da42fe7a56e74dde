/*
 * Stands in for a real audio output: what the audio system asks of it becomes entries in a shared
 * ledger, which tests read after running frames. Destroying a voice or buffer marks its entry dead
 * but keeps it, so a test can count both what was made and what is left. Voice ids and buffer ids
 * count up separately and aren't reused.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace qd::testing {

// Everything a FakeAudioBackend was told. Shared so that a test can still read it after the
// audio system has destroyed its backend.
struct FakeAudioLedger {
    struct Voice {
        VoiceSettings settings;
        bool alive = true;
        bool playing = false;
        int plays = 0;
    };
    struct Buffer {
        std::size_t samples = 0;
        int sampleRate = 0;
        bool alive = true;
    };

    std::map<AudioBackend::VoiceId, Voice> voices;
    std::map<AudioBackend::BufferId, Buffer> buffers;
    std::optional<ListenerPose> listener;
    // Negative until a gain arrives, so a test can tell "not sent" from silence.
    float masterGain = -1.0f;
    int updates = 0;
    bool inUpdate = false;
    // Voice calls made outside BeginUpdate / EndUpdate.
    int unbatchedCalls = 0;
    // Voices it will hand out before it runs dry.
    std::size_t voiceLimit = 1000;

    // The pointers lead into the map's nodes, which stay put while other voices are added. They
    // come in id order, which is the order of creation.
    std::vector<const Voice*> LiveVoices() const {
        std::vector<const Voice*> out;
        for (const auto& [id, v] : voices)
            if (v.alive) out.push_back(&v);
        return out;
    }
    std::size_t LiveBuffers() const {
        std::size_t n = 0;
        for (const auto& [id, b] : buffers) n += b.alive ? 1 : 0;
        return n;
    }
    // The live voice that is (or is not) listener-relative; the tests' sources have one pair each.
    const Voice* Live(bool listenerRelative) const {
        // With several sources the oldest matching voice wins, and null means there is none.
        for (const Voice* v : LiveVoices())
            if (v->settings.listenerRelative == listenerRelative) return v;
        return nullptr;
    }
};

// Records what the audio system sends instead of playing it.
class FakeAudioBackend : public AudioBackend {
public:
    explicit FakeAudioBackend(std::shared_ptr<FakeAudioLedger> ledger) : ledger_(std::move(ledger)) {}

    bool IsSilent() const override { return false; }
    BufferId CreateBuffer(std::span<const std::int16_t> samples, int sampleRate) override {
        const BufferId id = nextBuffer_++;
        ledger_->buffers[id] = {samples.size(), sampleRate, true};
        return id;
    }
    void DestroyBuffer(BufferId buffer) override { ledger_->buffers.at(buffer).alive = false; }
    VoiceId CreateVoice() override {
        // Dead voices don't count, so destroying one makes room again. With a limit of 3 and three
        // alive, the fourth request gets 0, which stands for "no voice".
        if (ledger_->LiveVoices().size() >= ledger_->voiceLimit) return 0;
        const VoiceId id = nextVoice_++;
        ledger_->voices[id] = {};
        return id;
    }
    void DestroyVoice(VoiceId voice) override {
        // An id that was not handed out makes at() throw, where operator[] would quietly add an
        // entry.
        auto& v = ledger_->voices.at(voice);
        v.alive = false;
        v.playing = false;
    }
    void SetVoice(VoiceId voice, const VoiceSettings& settings) override {
        Note();
        ledger_->voices.at(voice).settings = settings;
    }
    void PlayVoices(std::span<const VoiceId> voices) override {
        Note();
        for (VoiceId id : voices) {
            auto& v = ledger_->voices.at(id);
            v.playing = true;
            // Counted even if the voice is already playing, which is how tests notice a restart.
            ++v.plays;
        }
    }
    void StopVoices(std::span<const VoiceId> voices) override {
        Note();
        for (VoiceId id : voices) ledger_->voices.at(id).playing = false;
    }
    void SetListener(const ListenerPose& pose) override {
        Note();
        ledger_->listener = pose;
    }
    void SetMasterGain(float gain) override { ledger_->masterGain = gain; }
    void BeginUpdate() override { ledger_->inUpdate = true; }
    void EndUpdate() override {
        ledger_->inUpdate = false;
        ++ledger_->updates;
    }

private:
    // Called for voice settings, play, stop and the listener. Creating, destroying and master gain
    // may happen outside a batch and aren't counted.
    void Note() {
        if (!ledger_->inUpdate) ++ledger_->unbatchedCalls;
    }

    std::shared_ptr<FakeAudioLedger> ledger_;
    BufferId nextBuffer_ = 1;
    // Starts at 1 because CreateVoice returns 0 when it has no voice to give.
    VoiceId nextVoice_ = 1;
};

}  // namespace qd::testing
