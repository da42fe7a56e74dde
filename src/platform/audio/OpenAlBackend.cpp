/*
 * Plays 16-bit mono samples through OpenAL sources, either on a sound device or mixed into memory.
 * The two open functions obtain a device and a context and pass them in Handles to the
 * constructor, which finishes the setup. From then on the methods that issue AL calls first make
 * this backend's context current. Handles also records the live buffers and voices. Ids are
 * checked against those records, so 0 and ids already destroyed are ignored instead of reaching
 * OpenAL.
 */
#include "platform/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qd {

// Has no destructor of its own: until a backend is constructed, the open functions must close the
// device by hand on failure, and afterwards ~OpenAlBackend releases everything.
struct OpenAlBackend::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    // Usable only as a pair with processUpdates; null here means that updates are not deferred.
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;
    // The keys double as the list of live voices, and a value of 0 means no buffer is bound.
    std::unordered_map<ALuint, ALuint> voiceBuffer;  // the buffer each voice is bound to
    std::unordered_set<ALuint> buffers;
};

namespace {

// The game's world is left-handed (z forward), OpenAL's right-handed (-z forward). Mirroring z
// keeps "right" on the right speaker.
void ToOpenAl(Vector3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Reading the error also clears it, so call this straight after the failed call and while the
// device is still open. Without a recorded error the result is just `what`.
std::string DescribeAlcError(ALCdevice* device, const char* what) {
    const ALCenum code = alcGetError(device);
    std::string text = what;
    if (code != ALC_NO_ERROR) {
        const ALCchar* name = alcGetString(device, code);
        text += " (";
        text += name ? name : "unknown error";
        text += ")";
    }
    return text;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The parameter list has to match the handler type that ALSA calls, including the variadic tail.
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

// The sound libraries write their own complaints to the terminal (a machine without a sound
// card makes a page of them); whether sound works is ours to say, once, in the engine log.
void QuietSoundLibraries() {
    // Without ALSA on the machine there is nothing to silence, so a failed load is not an error.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Looked up by name at run time, so the program needs no link to ALSA.
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&SilentAlsa);
    // Left loaded: the handler lives in the library that the sound output goes on using.
}

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDevice(const std::string& deviceName, std::string* error) {
    // Comes before the device is opened, so the handler is already in place when the sound
    // libraries start probing.
    QuietSoundLibraries();
    auto al = std::make_unique<Handles>();
    al->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!al->device) {
        SetError(error, deviceName.empty() ? "no default sound device" : "no sound device named '" + deviceName + "'");
        return nullptr;
    }
    al->context = alcCreateContext(al->device, nullptr);
    if (!al->context) {
        // The error text is built before the close because the query needs the open device.
        SetError(error, DescribeAlcError(al->device, "the sound device refused a context"));
        alcCloseDevice(al->device);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(al)));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int sampleRate, std::string* error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        SetError(error, "this OpenAL cannot mix into memory");
        return nullptr;
    }
    // These are extension functions, fetched at run time. The null device is deliberate: none is
    // open yet, and a missing function can then fail with nothing to release.
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !renderSamples) {
        SetError(error, "this OpenAL lacks the loopback functions");
        return nullptr;
    }
    auto al = std::make_unique<Handles>();
    al->loopback = true;
    al->renderSamples = renderSamples;
    al->device = openLoopback(nullptr);
    if (!al->device) {
        SetError(error, "no loopback device");
        return nullptr;
    }
    // This query needs an open loopback device, so from here on each failure has to close it.
    if (!formatSupported(al->device, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        SetError(error, "the loopback device cannot mix 16-bit stereo at " + std::to_string(sampleRate) + " Hz");
        alcCloseDevice(al->device);
        return nullptr;
    }
    // Plain stereo panning and no limiter: what is mixed here is measured, so it must follow the
    // gains exactly.
    std::vector<ALCint> attributes{ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                   ALC_SHORT_SOFT,           ALC_FREQUENCY,   sampleRate};
    // The attributes are key and value pairs. The optional ones are added only where the device
    // knows the extension that defines them.
    if (alcIsExtensionPresent(al->device, "ALC_SOFT_HRTF"))
        attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    if (alcIsExtensionPresent(al->device, "ALC_SOFT_output_limiter"))
        attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    // The zero ends the list, so further attributes must go in before it.
    attributes.push_back(0);
    al->context = alcCreateContext(al->device, attributes.data());
    if (!al->context) {
        SetError(error, DescribeAlcError(al->device, "the loopback device refused a context"));
        alcCloseDevice(al->device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(al)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Handles> handles) : al_(std::move(handles)) {
    // Creating a context does not make it current, and the calls below act on the current one.
    Use();
    // Beyond the reference distance the gain is reference / distance when the rolloff is 1: with a
    // reference of 2 m, a voice 8 m away plays at 2 / 8 = 0.25. Nearer than 2 m it stays at full
    // gain.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        al_->deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
        al_->processUpdates = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
        // Deferring without a way to process would hold changes back, so half a pair counts as
        // none.
        if (!al_->deferUpdates || !al_->processUpdates) al_->deferUpdates = nullptr;
    }
}

// The order matters: a buffer cannot be deleted while a source uses it, a context should not be
// current when it is destroyed, and a device cannot be closed while it still has a context.
OpenAlBackend::~OpenAlBackend() {
    Use();
    for (const auto& [voice, buffer] : al_->voiceBuffer) {
        alSourceStop(voice);
        alDeleteSources(1, &voice);
    }
    for (ALuint buffer : al_->buffers) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(al_->context);
    alcCloseDevice(al_->device);
}

// The current context is shared by the whole process, so another backend may have switched it
// since the last call. Comparing first avoids needless switches.
void OpenAlBackend::Use() const {
    if (alcGetCurrentContext() != al_->context) alcMakeContextCurrent(al_->context);
}

std::string OpenAlBackend::DeviceName() const {
    const ALCchar* name = alcGetString(al_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

bool OpenAlBackend::IsLoopback() const { return al_->loopback; }

bool OpenAlBackend::RenderStereo(std::span<std::int16_t> interleaved) {
    if (!al_->loopback) return false;
    Use();
    // The count is in frames of two samples: a span of 1024 values asks for 512 frames. With an
    // odd length the last value is not written.
    al_->renderSamples(al_->device, interleaved.data(), static_cast<ALCsizei>(interleaved.size() / 2));
    return true;
}

AudioBackend::BufferId OpenAlBackend::CreateBuffer(std::span<const std::int16_t> samples, int sampleRate) {
    Use();
    // Clears any error left by an earlier call, so the checks below speak for this buffer alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    // The size is in bytes, so 1000 samples pass 2000. OpenAL copies the data, and the caller may
    // release its samples afterwards.
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size_bytes()), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    al_->buffers.insert(buffer);
    return buffer;
}

void OpenAlBackend::DestroyBuffer(BufferId buffer) {
    if (!al_->buffers.erase(buffer)) return;
    Use();
    // A buffer still bound to a voice cannot go: unbind it first.
    for (auto& [voice, bound] : al_->voiceBuffer) {
        if (bound != buffer) continue;
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, 0);
        // The voice stays alive without a buffer. Recording 0 lets a later SetVoice notice the
        // difference and bind again.
        bound = 0;
    }
    alDeleteBuffers(1, &buffer);
}

AudioBackend::VoiceId OpenAlBackend::CreateVoice() {
    Use();
    alGetError();
    ALuint voice = 0;
    alGenSources(1, &voice);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Registers the voice as live; the other methods ignore ids that are not in this map.
    al_->voiceBuffer[voice] = 0;
    return voice;
}

void OpenAlBackend::DestroyVoice(VoiceId voice) {
    if (!al_->voiceBuffer.erase(voice)) return;
    Use();
    alSourceStop(voice);
    alDeleteSources(1, &voice);
}

void OpenAlBackend::SetVoice(VoiceId voice, const VoiceSettings& settings) {
    auto found = al_->voiceBuffer.find(voice);
    if (found == al_->voiceBuffer.end()) return;
    Use();
    // An id that is not a live buffer becomes 0, which unbinds the voice instead of raising an
    // OpenAL error.
    const ALuint buffer = al_->buffers.count(settings.buffer) ? settings.buffer : 0;
    // Rebinding stops the voice, so it is done only on a change; otherwise repeated settings would
    // keep cutting the sound off. After a change the voice needs PlayVoices to sound again.
    if (found->second != buffer) {
        // OpenAL refuses a new buffer on a playing source.
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
        found->second = buffer;
    }
    ALfloat position[3];
    ToOpenAl(settings.position, position);
    // OpenAL rejects negative gains; the floors here and below keep pitch and reference distance
    // above zero as well.
    alSourcef(voice, AL_GAIN, std::max(0.0f, settings.gain));
    alSourcef(voice, AL_PITCH, std::max(0.01f, settings.pitch));
    alSourcei(voice, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    alSourcei(voice, AL_SOURCE_RELATIVE, settings.listenerRelative ? AL_TRUE : AL_FALSE);
    alSourcefv(voice, AL_POSITION, position);
    alSourcef(voice, AL_REFERENCE_DISTANCE, std::max(0.01f, settings.referenceDistance));
    // A rolloff of 0 switches distance attenuation off, so a listener-relative position affects
    // only the panning.
    alSourcef(voice, AL_ROLLOFF_FACTOR, settings.listenerRelative ? 0.0f : 1.0f);
}

void OpenAlBackend::PlayVoices(std::span<const VoiceId> voices) {
    std::vector<ALuint> ids;
    // One unknown id would make OpenAL reject the whole list, so such ids are dropped first.
    for (VoiceId v : voices)
        if (al_->voiceBuffer.count(v)) ids.push_back(v);
    if (ids.empty()) return;
    Use();
    // A single call for the whole list starts the voices together, which separate calls would not
    // ensure.
    alSourcePlayv(static_cast<ALsizei>(ids.size()), ids.data());
}

void OpenAlBackend::StopVoices(std::span<const VoiceId> voices) {
    std::vector<ALuint> ids;
    for (VoiceId v : voices)
        if (al_->voiceBuffer.count(v)) ids.push_back(v);
    if (ids.empty()) return;
    Use();
    // A stopped source plays from the beginning when it is started again.
    alSourceStopv(static_cast<ALsizei>(ids.size()), ids.data());
}

void OpenAlBackend::SetListener(const ListenerPose& pose) {
    Use();
    ALfloat position[3];
    ToOpenAl(pose.position, position);
    // OpenAL expects six values in one array: the forward vector, then the up vector.
    ALfloat orientation[6];
    ToOpenAl(pose.forward, orientation);
    ToOpenAl(pose.up, orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlBackend::SetMasterGain(float gain) {
    Use();
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

// Changes made from here to EndUpdate are held and applied together, so that the listener and the
// voices move at the same moment. Without the extension they take effect as they are made.
void OpenAlBackend::BeginUpdate() {
    Use();
    if (al_->deferUpdates) al_->deferUpdates();
}

void OpenAlBackend::EndUpdate() {
    Use();
    // Testing deferUpdates is enough, because the constructor clears it unless both functions were
    // found.
    if (al_->deferUpdates) al_->processUpdates();
}

}  // namespace qd
