/*
 * Builds a small app whose sound OpenAL mixes into memory, and measures the samples it gets back:
 * level, left-right balance and strongest frequency. A Heard holds the app, its camera and the
 * motor's object. A test adds a source, changes it or the scene, then calls Listen, which runs one
 * frame to hand the changes to the mixer and returns the mix as doubles. A change made after one
 * Listen is therefore heard in the next. The fixture skips its tests when the backend is not the
 * OpenAL one, since the samples come from that class.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "SignalMeasure.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynthesis.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

// What OpenAL actually mixes, heard through its loopback output (no sound card needed).

using namespace qd;
using qd::testing::Rms;
using qd::testing::StrongestFrequency;

namespace {

// Shared by the loopback device, the buffer sizes in Listen and the frequency measurement; if they
// differed, a pitch would be read at the wrong frequency.
constexpr int kRate = 44100;

struct Stereo {
    std::vector<double> left, right, mono;
};

// One app with sound mixed into memory, a camera at the origin looking along +z and one motor.
class Heard {
public:
    Heard() {
        app.RegisterScene("s", [](Scene&) {});
        app.LoadScene("s");
        sound = &app.GetAudio();
        // The cast gives null when the device opened with some other backend; LoopbackTest::SetUp
        // checks for that before Listen can dereference it.
        output = dynamic_cast<OpenAlBackend*>(&sound->GetBackend());

        camera = &Active().CreateObject("camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
    }
    Scene& Active() { return *app.GetActiveScene(); }

    AudioSource& AddMotor() {
        // The scope stays open until the function returns, so clip, loop and playOnAwake are set
        // while the object is still under construction. Tests set pitch and blend afterwards,
        // before the first frame.
        Scene::ConstructionScope scope(Active());
        drone = &Active().CreateObject("drone_sound");
        auto& source = drone->AddComponent<AudioSource>();
        source.clip = "motor";
        source.loop = true;
        source.playOnAwake = true;
        return source;
    }

    // Runs a frame, lets the mixer's gain ramps settle, then mixes `seconds`.
    Stereo Listen(double seconds = 2.0) {
        app.RunFrame(1.0f / 60.0f);
        // 2 * 44100 / 20 = 4410 values are 2205 left-right pairs, or 50 ms, mixed and thrown away.
        // Each Listen therefore advances the sound by 50 ms more than it measures.
        std::vector<std::int16_t> settle(2 * kRate / 20);
        output->RenderStereo(settle);
        std::vector<std::int16_t> mixed(2 * static_cast<std::size_t>(seconds * kRate));
        output->RenderStereo(mixed);
        Stereo out;
        for (std::size_t i = 0; i + 1 < mixed.size(); i += 2) {
            // Samples alternate left, right; dividing by 32768 maps the 16-bit range to [-1, 1).
            out.left.push_back(mixed[i] / 32768.0);
            out.right.push_back(mixed[i + 1] / 32768.0);
            out.mono.push_back((out.left.back() + out.right.back()) / 2.0);
        }
        return out;
    }

    // Sound mixed into memory, updated by the app in its audio phase.
    static AppServices Loopback() {
        AppServices services;
        services.log = std::make_shared<Log>();
        AudioOptions options;
        options.output = AudioOptions::Output::Loopback;
        options.loopbackSampleRate = kRate;
        services.audio = OpenAudioDevice(*services.log, options);
        return services;
    }

    App app{AppConfig{}, Loopback()};
    AudioSystem* sound = nullptr;
    OpenAlBackend* output = nullptr;
    GameObject* camera = nullptr;
    GameObject* drone = nullptr;
};

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!heard.output) GTEST_SKIP() << "this OpenAL cannot mix into memory";
    }
    Heard heard;
};

struct PitchCase {
    float pitch;
};

class MotorHeard : public LoopbackTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(MotorHeard, SoundsAtItsPitchInTheMiddle) {
    AudioSource& motor = heard.AddMotor();
    motor.pitch = GetParam().pitch;
    motor.spatialBlend = 0.0f;
    // Two seconds of sound resolve 0.5 Hz, the step of the search below. The 6 % tolerance keeps
    // the two pitches, 40 % apart, from passing for each other.
    const Stereo s = heard.Listen();
    EXPECT_GT(Rms(s.mono), 0.1);
    EXPECT_NEAR(Rms(s.left) / Rms(s.right), 1.0, 0.02) << "a flat sound sits in the middle";
    const double expected = kMotorFundamentalHz * GetParam().pitch;
    const double strongest = StrongestFrequency(s.mono, kRate, 100.0, 400.0, 0.5);
    EXPECT_NEAR(strongest, expected, 0.06 * expected);
}

INSTANTIATE_TEST_SUITE_P(Pitches, MotorHeard, ::testing::Values(PitchCase{1.0f}, PitchCase{1.4f}));

struct PanCase {
    float listenerYaw;
    Vector3 source;
    bool louderOnTheRight;
};

std::ostream& operator<<(std::ostream& out, const PanCase& c) {
    return out << "listener yaw " << c.listenerYaw << ", source at (" << c.source.x << ", " << c.source.y << ", "
               << c.source.z << ")";
}

class Panning : public LoopbackTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(Panning, PutsAPositionalSoundOnTheListenersSide) {
    const PanCase c = GetParam();
    AudioSource& motor = heard.AddMotor();
    motor.spatialBlend = 1.0f;
    heard.drone->GetTransform().SetPosition(c.source);
    // Yaw 0 looks along +z with +x on the right. Yaw 90 looks along +x, which puts -z on the
    // right, so the source at (0, 0, -4) must be louder there.
    heard.camera->GetTransform().SetRotation(Quaternion::Euler(0, c.listenerYaw, 0));
    const Stereo s = heard.Listen(0.5);
    const double left = Rms(s.left), right = Rms(s.right);
    ASSERT_GT(left + right, 0.01);
    if (c.louderOnTheRight)
        EXPECT_GT(right, 2.0 * left);
    else
        EXPECT_GT(left, 2.0 * right);
}

INSTANTIATE_TEST_SUITE_P(Sides, Panning,
                         ::testing::Values(PanCase{0, {4, 0, 0}, true}, PanCase{0, {-4, 0, 0}, false},
                                           PanCase{180, {4, 0, 0}, false}, PanCase{90, {0, 0, -4}, true},
                                           PanCase{90, {0, 0, 4}, false}));

struct DistanceCase {
    float blend;
    // Level at 8 m over the level at 2 m, both straight ahead.
    double farOverNear;
};

class Distance : public LoopbackTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(Distance, AttenuatesOnlyThePositionalShare) {
    AudioSource& motor = heard.AddMotor();
    motor.spatialBlend = GetParam().blend;
    heard.drone->GetTransform().SetPosition({0, 0, 2});
    // Two seconds, the length of the motor clip, cover one whole loop at pitch 1, so the wobble in
    // its level averages out the same in both readings wherever each starts.
    const double nearLevel = Rms(heard.Listen().mono);
    heard.drone->GetTransform().SetPosition({0, 0, 8});
    const double farLevel = Rms(heard.Listen().mono);
    ASSERT_GT(nearLevel, 0.01);
    // The two voices of a blend add up coherently: 0.5 flat + 0.5 at a quarter = 0.625.
    EXPECT_NEAR(farLevel / nearLevel, GetParam().farOverNear, 0.08 * GetParam().farOverNear);
}

INSTANTIATE_TEST_SUITE_P(Blends, Distance,
                         ::testing::Values(DistanceCase{1.0f, 0.25}, DistanceCase{0.0f, 1.0},
                                           DistanceCase{0.5f, 0.625}));

TEST_F(LoopbackTest, MasterVolumeScalesEverything) {
    heard.AddMotor();
    const double full = Rms(heard.Listen().mono);
    heard.sound->SetMasterVolume(0.5f);
    const double half = Rms(heard.Listen().mono);
    EXPECT_NEAR(half / full, 0.5, 0.03);
    heard.sound->SetMasterVolume(0.0f);
    EXPECT_LT(Rms(heard.Listen(0.5).mono), 0.001);
}

TEST_F(LoopbackTest, StoppedAndDestroyedSoundsFallSilent) {
    AudioSource& motor = heard.AddMotor();
    ASSERT_GT(Rms(heard.Listen(0.5).mono), 0.1);
    motor.Stop();
    EXPECT_LT(Rms(heard.Listen(0.5).mono), 0.001);
    motor.Play();
    ASSERT_GT(Rms(heard.Listen(0.5).mono), 0.1);
    heard.Active().Destroy(*heard.drone);
    // Destruction takes effect at the end of a frame, so this short Listen runs that frame and its
    // result is dropped; only the next reading must be silent.
    heard.Listen(0.1);
    EXPECT_LT(Rms(heard.Listen(0.5).mono), 0.001);
}

TEST_F(LoopbackTest, AppsSideBySideKeepTheirOwnSound) {
    heard.AddMotor();
    heard.Listen(0.1);
    // A second app, muted, with a motor of its own, opened and updated in between: neither its
    // voices nor its volume may land in the first one's mix.
    Heard muted;
    // SetUp checks the fixture's own Heard only, so this second one is checked here before Listen
    // uses its output.
    ASSERT_TRUE(muted.output);
    muted.AddMotor();
    muted.sound->SetMasterVolume(0.0f);
    muted.Listen(0.1);
    EXPECT_GT(Rms(heard.Listen(0.5).mono), 0.1);
    EXPECT_LT(Rms(muted.Listen(0.5).mono), 0.001);
    EXPECT_GT(Rms(heard.Listen(0.5).mono), 0.1);
}

TEST_F(LoopbackTest, OneShotPlaysOnceAndEnds) {
    auto& splash = heard.Active().CreateObject("splash").AddComponent<AudioSource>();
    splash.clip = "splash";
    splash.Play();
    EXPECT_GT(Rms(heard.Listen(0.7).mono), 0.02);
    // The first Listen used up 0.75 s with its settling and this one drops 0.05 s more, so the
    // splash must have died away 0.8 s after it began.
    EXPECT_LT(Rms(heard.Listen(1.0).mono), 0.001) << "a one-shot does not loop";
    splash.Play();
    EXPECT_GT(Rms(heard.Listen(0.3).mono), 0.02) << "playing again starts it over";
}

}  // namespace
