/*
 * Drives AudioSystem through a recording fake output, and through null and missing outputs. Tests
 * set fields on AudioSource components, run a frame, then read back from the shared ledger which
 * voices, buffers, listener and gain the output was given. A sounding source holds two voices, a
 * flat one read with Live(true) and a positional one read with Live(false), so voice counts come
 * in pairs. Source changes reach the voices at the next frame, while the master volume and the mix
 * reach the output at once. The silent tests check that sources can still ask to play when no
 * output is open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FakeAudioBackend.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/App.h"
#include "platform/core/CapturingLogSink.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

using namespace qd;
using qd::testing::FakeAudioBackend;
using qd::testing::FakeAudioLedger;

namespace {

// The tolerance absorbs float rounding from composed transforms and rotations. A NaN coordinate
// also fails, since a comparison with NaN is false.
bool Near(Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-4f; }

// The backend is a unique_ptr and has to be moved in. Doing it in a function lets the fixture
// build its app in a member initialiser.
AppServices WithOutput(std::unique_ptr<AudioBackend> output) {
    AppServices services;
    services.audio = std::move(output);
    return services;
}

// An app with sound on a recording backend, which the app updates in its audio phase, after the
// late updates.
class AudioSystemTest : public ::testing::Test {
protected:
    // With no scene active yet, LoadScene takes effect at once, so scene() works as soon as the
    // constructor ends. The scene "other" is there for the case that unloads "s".
    AudioSystemTest() {
        app.GetLog().AddSink(log);
        app.RegisterScene("s", [](Scene&) {});
        app.RegisterScene("other", [](Scene&) {});
        app.LoadScene("s");
        sound = &app.GetAudio();
    }
    // Looked up on each call because a scene load replaces the object. A reference kept across
    // such a load would dangle.
    Scene& scene() { return *app.GetActiveScene(); }
    void Frame() { app.RunFrame(1.0f / 60.0f); }

    // The drone's motor as the template builds it: a looping "motor" that plays on awake.
    AudioSource& Motor(const char* name = "drone_sound", Transform* parent = nullptr) {
        // The fields are set after AddComponent has returned, so the scope must stay open until
        // then: the source has to wake with its clip and playOnAwake already in place.
        Scene::ConstructionScope scope(scene());
        auto& source = scene().CreateObject(name, parent).AddComponent<AudioSource>();
        source.clip = "motor";
        source.loop = true;
        source.playOnAwake = true;
        return source;
    }

    // Shared with the backend, which the app owns, so the tests can still read it after the
    // backend is moved away. It must stay declared above app, whose initialiser uses it.
    std::shared_ptr<FakeAudioLedger> ledger = std::make_shared<FakeAudioLedger>();
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    App app{AppConfig{}, WithOutput(std::make_unique<FakeAudioBackend>(ledger))};
    AudioSystem* sound = nullptr;
};

// Expected gains for a source volume of 0.5: the flat voice gets volume * (1 - blend) and the
// positional voice volume * blend, with the blend held to 0..1.
struct BlendCase {
    float spatialBlend;
    float flatGain;
    float positionalGain;
};

class SpatialBlend : public AudioSystemTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(SpatialBlend, SplitsTheVolumeBetweenTheListenerAndTheWorldPosition) {
    const BlendCase c = GetParam();
    GameObject& drone = scene().CreateObject("drone");
    drone.GetTransform().SetPosition({10, 2, -3});
    AudioSource& source = Motor("drone_sound", &drone.GetTransform());
    // The offset makes local and world positions differ: the positional voice must sit at height 2
    // + 0.5 = 2.5, which neither transform holds by itself.
    source.GetTransform().SetLocalPosition({0, 0.5f, 0});
    source.volume = 0.5f;
    source.pitch = 1.2f;
    source.spatialBlend = c.spatialBlend;
    Frame();

    const auto* flat = ledger->Live(true);
    const auto* positional = ledger->Live(false);
    // Live gives a pointer that may be null, so this has to stop the test before the lines below
    // dereference it.
    ASSERT_TRUE(flat && positional);
    EXPECT_FLOAT_EQ(flat->settings.gain, c.flatGain);
    EXPECT_TRUE(Near(flat->settings.position, Vector3::Zero()));
    EXPECT_FLOAT_EQ(positional->settings.gain, c.positionalGain);
    EXPECT_TRUE(Near(positional->settings.position, {10, 2.5f, -3}));
    EXPECT_FLOAT_EQ(positional->settings.referenceDistance, 2.0f);
    for (const auto* v : {flat, positional}) {
        // Both halves sound the same clip at the same pitch, started together.
        EXPECT_FLOAT_EQ(v->settings.pitch, 1.2f);
        EXPECT_TRUE(v->settings.loop);
        EXPECT_EQ(v->settings.buffer, flat->settings.buffer);
        EXPECT_NE(v->settings.buffer, 0u);
        EXPECT_TRUE(v->playing);
        EXPECT_EQ(v->plays, 1);
    }
}

// A blend of 0.25 splits 0.5 into 0.375 and 0.125. The last two rows lie outside the range: -1
// must act as 0 and 3 as 1, so no voice gets a negative gain or more than the source's volume.
INSTANTIATE_TEST_SUITE_P(Blends, SpatialBlend,
                         ::testing::Values(BlendCase{0.0f, 0.5f, 0.0f}, BlendCase{1.0f, 0.0f, 0.5f},
                                           BlendCase{0.25f, 0.375f, 0.125f}, BlendCase{-1.0f, 0.5f, 0.0f},
                                           BlendCase{3.0f, 0.0f, 0.5f}));

TEST_F(AudioSystemTest, FollowsTheFlightModelEveryFrameWithoutRestarting) {
    GameObject& drone = scene().CreateObject("drone");
    AudioSource& source = Motor("drone_sound", &drone.GetTransform());
    Frame();
    for (int i = 1; i <= 5; ++i) {
        // Throttle runs from -0.6 to 1.0, which takes the pitch from 1.08 to 1.4 and the volume
        // from 0.064 to 0.08.
        const float throttle = -1.0f + 0.4f * static_cast<float>(i);
        source.pitch = (throttle + 1.0f) / 5.0f + 1.0f;
        source.volume = (throttle + 1.0f) / 100.0f + 0.06f;
        source.spatialBlend = 0.2f * static_cast<float>(i);
        drone.GetTransform().SetPosition({0, 0, 5.0f * static_cast<float>(i)});
        Frame();
        const auto* flat = ledger->Live(true);
        const auto* positional = ledger->Live(false);
        ASSERT_TRUE(flat && positional);
        EXPECT_FLOAT_EQ(flat->settings.pitch, source.pitch);
        EXPECT_FLOAT_EQ(positional->settings.pitch, source.pitch);
        // The split is linear, so the halves add up to the volume at each blend. At i = 2 the
        // volume is 0.068 and the blend 0.4, giving 0.0408 + 0.0272.
        EXPECT_NEAR(flat->settings.gain + positional->settings.gain, source.volume, 1e-6f);
        EXPECT_TRUE(Near(positional->settings.position, {0, 0, 5.0f * static_cast<float>(i)}));
        // A count still at 1 shows that new settings were applied to the running voice, without a
        // stop and restart that would be heard as a click.
        EXPECT_EQ(flat->plays, 1);
        EXPECT_EQ(positional->plays, 1);
    }
    EXPECT_EQ(ledger->LiveVoices().size(), 2u);
    EXPECT_EQ(ledger->unbatchedCalls, 0);
}

TEST_F(AudioSystemTest, PlayStopAndReplayReachTheVoices) {
    // playOnAwake is left unset here, so nothing sounds until Play is called. Play and Stop are
    // requests that the next frame carries out.
    auto& source = scene().CreateObject("click").AddComponent<AudioSource>();
    source.clip = "spark";
    Frame();
    EXPECT_TRUE(ledger->LiveVoices().empty()) << "no voice before the first play";

    source.Play();
    Frame();
    ASSERT_EQ(ledger->LiveVoices().size(), 2u);
    EXPECT_FALSE(ledger->Live(true)->settings.loop);
    EXPECT_EQ(ledger->Live(true)->plays, 1);

    source.Stop();
    Frame();
    // Stopping keeps the pair of voices, so Live still finds them and the replay below can use
    // them again.
    EXPECT_FALSE(ledger->Live(true)->playing);
    EXPECT_FALSE(ledger->Live(false)->playing);

    source.Play();
    Frame();
    EXPECT_TRUE(ledger->Live(true)->playing);
    EXPECT_EQ(ledger->Live(true)->plays, 2);

    // Playing again while playing starts over.
    source.Play();
    Frame();
    EXPECT_EQ(ledger->Live(true)->plays, 3);
    EXPECT_EQ(ledger->Live(false)->plays, 3);
    // A frame without a new Play must leave the count alone: each request is carried out once, not
    // again on every frame.
    Frame();
    EXPECT_EQ(ledger->Live(true)->plays, 3);

    // A new clip starts over on its own buffer.
    const auto sparkBuffer = ledger->Live(true)->settings.buffer;
    source.clip = "splash";
    Frame();
    EXPECT_NE(ledger->Live(true)->settings.buffer, sparkBuffer);
    // The count goes on from 3 to 4, so the same voice was given the new buffer and started
    // without another call to Play.
    EXPECT_EQ(ledger->Live(true)->plays, 4);
    EXPECT_EQ(ledger->LiveVoices().size(), 2u);
}

// One way for a source to stop being heard. The text names the test and also selects the expected
// result. The action is a plain function pointer, so its lambda can't capture and gets the app and
// the source as arguments.
struct GoingAway {
    const char* how;
    void (*apply)(App&, AudioSource&);
};

class SourceGoingAway : public AudioSystemTest, public ::testing::WithParamInterface<GoingAway> {};

TEST_P(SourceGoingAway, ReleasesItsVoices) {
    GameObject& drone = scene().CreateObject("drone");
    AudioSource& source = Motor("drone_sound", &drone.GetTransform());
    AudioSource& other = Motor("other");
    Frame();
    ASSERT_EQ(ledger->LiveVoices().size(), 4u);
    GetParam().apply(app, source);
    // Destruction and scene loads take effect at the end of a frame, so a second frame is needed
    // for the audio update to run on what is left.
    Frame();
    Frame();
    // Matched by text: renaming this row in the table without changing it here would make the case
    // expect the other motor to survive.
    const bool sceneGone = std::string(GetParam().how) == "scene unloaded";
    EXPECT_EQ(ledger->LiveVoices().size(), sceneGone ? 0u : 2u);
    EXPECT_EQ(sound->VoicedSourceCount(), sceneGone ? 0u : 1u);
    // After a scene change the other source is destroyed too, and the reference to it must not be
    // used.
    if (!sceneGone) {
        EXPECT_TRUE(other.IsPlaying());
    }
}

// The two parent rows dereference GetParent(), which is why the test hangs its source under a
// drone.
INSTANTIATE_TEST_SUITE_P(
    Ways, SourceGoingAway,
    ::testing::Values(
        GoingAway{"object destroyed", [](App&, AudioSource& s) { s.GetScene().Destroy(s.GetGameObject()); }},
        GoingAway{"parent destroyed",
                  [](App&, AudioSource& s) { s.GetScene().Destroy(s.GetTransform().GetParent()->GetGameObject()); }},
        GoingAway{"component destroyed", [](App&, AudioSource& s) { s.GetScene().Destroy(s); }},
        GoingAway{"parent hidden",
                  [](App&, AudioSource& s) { s.GetTransform().GetParent()->GetGameObject().SetActive(false); }},
        GoingAway{"component disabled", [](App&, AudioSource& s) { s.SetEnabled(false); }},
        GoingAway{"scene unloaded", [](App& a, AudioSource&) { a.LoadScene("other"); }}),
    [](const auto& test) {
        // Test names may not contain spaces, so "parent hidden" becomes "parent_hidden".
        std::string name = test.param.how;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Hiding gives the voices back, so showing must obtain new ones and start them. No Play call is
// made: playOnAwake has to work again when the object returns.
TEST_F(AudioSystemTest, AShownAgainMotorPlaysAfresh) {
    GameObject& drone = scene().CreateObject("drone");
    Motor("drone_sound", &drone.GetTransform());
    Frame();
    drone.SetActive(false);
    Frame();
    EXPECT_TRUE(ledger->LiveVoices().empty());
    drone.SetActive(true);
    Frame();
    ASSERT_EQ(ledger->LiveVoices().size(), 2u);
    EXPECT_TRUE(ledger->Live(true)->playing);
}

TEST_F(AudioSystemTest, ListenerFollowsTheMainCamera) {
    Motor();
    GameObject& rig = scene().CreateObject("rig");
    rig.SetTag("MainCamera");
    rig.AddComponent<Camera>();
    rig.GetTransform().SetPosition({1, 2, 3});
    // A yaw of 90 degrees turns forward from +z to +x and leaves up alone.
    rig.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    Frame();
    ASSERT_TRUE(ledger->listener.has_value());
    EXPECT_TRUE(Near(ledger->listener->position, {1, 2, 3}));
    EXPECT_TRUE(Near(ledger->listener->forward, {1, 0, 0}));
    EXPECT_TRUE(Near(ledger->listener->up, {0, 1, 0}));

    // A pitch of 90 degrees takes forward from +z to -y and up from +y to +z. Up must therefore
    // come from the camera's rotation; a fixed world up would fail here.
    rig.GetTransform().SetPositionAndRotation({0, 5, 0}, Quaternion::Euler(90, 0, 0));
    Frame();
    EXPECT_TRUE(Near(ledger->listener->position, {0, 5, 0}));
    EXPECT_TRUE(Near(ledger->listener->forward, {0, -1, 0})) << "pitched nose down";
    EXPECT_TRUE(Near(ledger->listener->up, {0, 0, 1}));
}

TEST_F(AudioSystemTest, UnknownClipsStaySilentAndAreToldOnce) {
    // Two sources share the unknown name and two frames run, so a single log line means one report
    // per name, not per source or per frame.
    for (const char* name : {"a", "b"}) {
        auto& source = scene().CreateObject(name).AddComponent<AudioSource>();
        source.clip = "horn";
        source.Play();
    }
    auto& unset = scene().CreateObject("unset").AddComponent<AudioSource>();
    unset.Play();
    Frame();
    Frame();
    EXPECT_TRUE(ledger->LiveVoices().empty());
    const auto& lines = log->Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("'horn'") != std::string::npos; }),
              1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("''") != std::string::npos; }),
              0)
        << "a source without a clip yet is quiet, not a mistake";
}

// Both motors must share one buffer. Its 88200 samples are two seconds at 44100 per second.
TEST_F(AudioSystemTest, EachClipIsMadeOnceWhateverPlaysIt) {
    Motor("one");
    Motor("two");
    Frame();
    EXPECT_EQ(ledger->buffers.size(), 1u);
    EXPECT_EQ(ledger->buffers.begin()->second.sampleRate, 44100);
    EXPECT_EQ(ledger->buffers.begin()->second.samples, 88200u);
}

// No frame is run here: the gain is sent to the output as it is set, held to 0..1.
TEST_F(AudioSystemTest, MasterVolumeGoesToTheOutputClamped) {
    EXPECT_FLOAT_EQ(ledger->masterGain, 1.0f);
    sound->SetMasterVolume(0.3f);
    EXPECT_FLOAT_EQ(ledger->masterGain, 0.3f);
    EXPECT_FLOAT_EQ(sound->GetMasterVolume(), 0.3f);
    sound->SetMasterVolume(4.0f);
    EXPECT_FLOAT_EQ(ledger->masterGain, 1.0f);
    sound->SetMasterVolume(-1.0f);
    EXPECT_FLOAT_EQ(ledger->masterGain, 0.0f);
}

// The player's mix and the program's own silence (the pause) are kept apart: neither restores
// or overwrites the other.
TEST_F(AudioSystemTest, PlayersMixScalesTheOutputAndMuteSilencesIt) {
    // The first value is the player's overall volume, then motors, effects and mute. The output
    // gets the overall volume times the master volume, or 0 when muted: 0.5 * 0 gives 0, and back
    // at 1 it gives 0.5 again.
    sound->SetMix({0.5f, 1.0f, 1.0f, false});
    EXPECT_FLOAT_EQ(ledger->masterGain, 0.5f);
    sound->SetMasterVolume(0.0f);
    EXPECT_FLOAT_EQ(ledger->masterGain, 0.0f);
    sound->SetMasterVolume(1.0f);
    EXPECT_FLOAT_EQ(ledger->masterGain, 0.5f) << "the pause gives back the player's volume";
    sound->SetMix({0.5f, 1.0f, 1.0f, true});
    EXPECT_FLOAT_EQ(ledger->masterGain, 0.0f);
    // Out-of-range values are clamped, 2 to 1 and -1 to 0. NaN must become 0 explicitly, because a
    // clamp made of comparisons would let it through.
    sound->SetMix({2.0f, -1.0f, std::nanf(""), false});
    EXPECT_FLOAT_EQ(ledger->masterGain, 1.0f);
    EXPECT_FLOAT_EQ(sound->GetMix().motors, 0.0f);
    EXPECT_FLOAT_EQ(sound->GetMix().effects, 0.0f);
}

TEST_F(AudioSystemTest, MotorsAndEffectsFollowTheirOwnVolumes) {
    AudioSource& motor = Motor("motor");
    motor.category = SoundCategory::Motors;
    {
        Scene::ConstructionScope scope(scene());
        // The category is left at its default, which counts as an effect.
        auto& gun = scene().CreateObject("gun").AddComponent<AudioSource>();
        gun.clip = "motor";
        gun.loop = true;
        gun.playOnAwake = true;
    }
    sound->SetMix({1.0f, 0.25f, 0.5f, false});
    Frame();
    std::vector<float> gains;
    for (const auto* v : ledger->LiveVoices())
        if (v->settings.listenerRelative) gains.push_back(v->settings.gain);
    // Sorting makes the check independent of voice order. The flat voices carry the full category
    // volumes, so the motor's 0.25 comes before the gun's 0.5.
    std::sort(gains.begin(), gains.end());
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_FLOAT_EQ(gains[0], 0.25f) << "motor";
    EXPECT_FLOAT_EQ(gains[1], 0.5f) << "effect";
}

TEST_F(AudioSystemTest, WaitsForAVoiceWhenTheOutputHasNoneLeft) {
    // A source needs two voices. The first motor takes two of the three, and the second must leave
    // the last one free instead of sounding half of its pair.
    ledger->voiceLimit = 3;
    AudioSource& first = Motor("first");
    Frame();
    AudioSource& second = Motor("second");
    Frame();
    Frame();
    EXPECT_EQ(ledger->LiveVoices().size(), 2u) << "no half-voiced source";
    EXPECT_EQ(sound->VoicedSourceCount(), 1u);
    EXPECT_EQ(std::count_if(log->Lines().begin(), log->Lines().end(),
                            [](const std::string& l) { return l.find("no voice left") != std::string::npos; }),
              1);

    // Once the first motor's voices are free, the waiting one must start by itself, since its wish
    // to play was kept.
    scene().Destroy(first.GetGameObject());
    Frame();
    Frame();
    ASSERT_EQ(ledger->LiveVoices().size(), 2u);
    EXPECT_TRUE(ledger->Live(true)->playing);
    EXPECT_TRUE(second.IsPlaying());
}

TEST_F(AudioSystemTest, ShutdownLeavesNothingOpen) {
    Motor();
    auto& spark = scene().CreateObject("spark").AddComponent<AudioSource>();
    spark.clip = "spark";
    spark.Play();
    Frame();
    ASSERT_EQ(ledger->LiveVoices().size(), 4u);
    // Shutdown has to release voices and buffers itself, while the scene and its playing sources
    // still exist.
    app.GetAudio().Shutdown();
    EXPECT_TRUE(app.GetAudio().IsSilent());
    EXPECT_TRUE(ledger->LiveVoices().empty());
    EXPECT_EQ(ledger->LiveBuffers(), 0u);
}

// Without a device, or with no output handed to the app.
class SilentSound : public ::testing::Test {
protected:
    SilentSound() {
        app.GetLog().AddSink(log);
        app.RegisterScene("s", [](Scene&) {});
        app.LoadScene("s");
        // A source that wants to play is present in each silent test, so the update has something
        // to turn down.
        auto& source = app.GetActiveScene()->CreateObject("drone_sound").AddComponent<AudioSource>();
        source.clip = "motor";
        source.loop = true;
        source.Play();
    }
    void Frames(AudioSystem* sound) {
        for (int i = 0; i < 3; ++i) {
            app.RunFrame(1.0f / 60.0f);
            // A system made inside a test isn't the app's own, so no frame phase updates it and it
            // has to be called by hand.
            if (sound) sound->Update(*app.GetActiveScene());
        }
    }
    int SoundLines() const {
        // rfind from position 0 can match only at the start of the line, so a "sound:" further
        // along isn't counted.
        return static_cast<int>(std::count_if(log->Lines().begin(), log->Lines().end(),
                                              [](const std::string& l) { return l.rfind("sound:", 0) == 0; }));
    }
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    App app;
};

TEST_F(SilentSound, IsTheDefaultUntilSoundIsStarted) {
    Frames(nullptr);
    EXPECT_TRUE(app.GetAudio().IsSilent());
    EXPECT_EQ(SoundLines(), 0);
}

TEST_F(SilentSound, ChosenOutputOpensNothingAndKeepsWorking) {
    AudioOptions options;
    options.output = AudioOptions::Output::Null;
    options.masterVolume = 0.4f;
    AudioSystem sound(app.GetLog(), OpenAudioDevice(app.GetLog(), options));
    // The volume is set by hand, as the option went to the device and not to this system. It must
    // be remembered even though no output receives it.
    sound.SetMasterVolume(options.masterVolume);
    EXPECT_TRUE(sound.IsSilent());
    Frames(&sound);
    EXPECT_EQ(sound.VoicedSourceCount(), 0u);
    EXPECT_FLOAT_EQ(sound.GetMasterVolume(), 0.4f);
    EXPECT_EQ(SoundLines(), 1);
}

TEST_F(SilentSound, MissingDeviceFallsBackQuietly) {
    AudioOptions options;
    // The output kind keeps its default, so a real device is asked for by a name that shouldn't
    // exist.
    options.deviceName = "Quadrift test: no such device";
    AudioSystem sound(app.GetLog(), OpenAudioDevice(app.GetLog(), options));
    EXPECT_TRUE(sound.IsSilent());
    Frames(&sound);
    EXPECT_EQ(SoundLines(), 1);
    ASSERT_FALSE(log->Lines().empty());
    EXPECT_TRUE(log->ContainsPrefix("sound: off"));
    // The level belongs to the last line logged, so this also relies on the three frames logging
    // nothing after the fallback.
    EXPECT_EQ(log->Levels().back(), LogLevel::Debug);
}

}  // namespace
