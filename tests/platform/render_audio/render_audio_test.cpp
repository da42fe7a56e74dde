/*
 * Checks two rules of the scene code without drawing: which camera counts as the main one, and
 * when an audio source starts and stops by itself. The fixture loads an empty scene; the tests
 * fill it, change one switch at a time and ask again.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

using namespace qd;

namespace {

class SceneTest : public testing::Test {
protected:
    SceneTest() {
        app.RegisterScene("s", [](Scene&) {});
        app.LoadScene("s");
    }
    Scene& scene() { return *app.GetActiveScene(); }
    Camera& CameraOn(const char* name, const char* tag = "Untagged", Transform* parent = nullptr) {
        GameObject& o = scene().CreateObject(name, parent);
        o.SetTag(tag);
        return o.AddComponent<Camera>();
    }
    App app;
};

TEST_F(SceneTest, MainCameraIsTheShownTaggedOneElseTheFirstShown) {
    EXPECT_EQ(Camera::Main(scene()), nullptr);
    Camera& first = CameraOn("First");
    GameObject& rig = scene().CreateObject("Rig");
    // It sits under Rig, so hiding the rig must rule it out though its own switches stay on.
    Camera& tagged = CameraOn("Tagged", "MainCamera", &rig.GetTransform());
    EXPECT_EQ(Camera::Main(scene()), &tagged);

    rig.SetActive(false);
    EXPECT_EQ(Camera::Main(scene()), &first);
    rig.SetActive(true);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene()), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene()), nullptr);
    tagged.SetEnabled(true);
    // Tagged is enabled again and First is not, so a null below shows that the destroyed child no
    // longer counts, with no frame run in between.
    scene().Destroy(rig);
    EXPECT_EQ(Camera::Main(scene()), nullptr);
}

TEST_F(SceneTest, SoundThatPlaysOnAwakeStartsWithItsObjectAndStopsWhenHidden) {
    GameObject* o = nullptr;
    AudioSource* source = nullptr;
    {
        // While the scope is open the sound holds back, so playOnAwake can still be set after
        // AddComponent; closing it starts the sound.
        Scene::ConstructionScope scope(scene());
        o = &scene().CreateObject("drone_sound");
        source = &o->AddComponent<AudioSource>();
        source->loop = true;
        source->playOnAwake = true;
        EXPECT_FALSE(source->IsPlaying());
    }
    EXPECT_TRUE(source->IsPlaying());
    o->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    o->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->PlayCount(), 2);

    AudioSource& quiet = scene().CreateObject("click").AddComponent<AudioSource>();
    EXPECT_FALSE(quiet.IsPlaying());
    quiet.Play();
    EXPECT_TRUE(quiet.IsPlaying());
    quiet.Stop();
    EXPECT_FALSE(quiet.IsPlaying());
}

}  // namespace
