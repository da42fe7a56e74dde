/*
 * Checks which components a scene's render list holds, and in what order, as components and their
 * objects are switched on and off, reparented and destroyed. The names compared come from Shown,
 * which walks the list and keeps the items that RenderList::Shows accepts, so an item can still
 * sit in the list and yet count as gone. A typed test takes five component types through the same
 * life cycle, a parameterised one checks the order after a single change, and the last covers
 * objects built inside a ConstructionScope. Nothing is drawn; where a removal must be complete, a
 * frame is run or finished first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderList.h"

using namespace qd;

namespace {

// A headless scene: the render list is plain data and needs no renderer.
class RenderListTest : public ::testing::Test {
protected:
    // The scene is loaded here because scene() dereferences the active scene unchecked. Its
    // builder is empty, so the tests add the objects they need themselves.
    RenderListTest() {
        app.RegisterScene("s", [](Scene&) {});
        app.LoadScene("s");
    }
    Scene& scene() { return *app.GetActiveScene(); }
    RenderList& list() { return scene().GetRenderList(); }

    // The listed components of type T that read as shown, by object name, in list order.
    template <class T>
    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        // Filtering keeps the list's own order, which the tests on order rely on.
        for (T* item : list().Items<T>())
            if (RenderList::Shows(*item)) names.push_back(item->GetGameObject().GetName());
        return names;
    }

    // GoogleTest makes a new fixture for each test, so nothing listed by one test carries over to
    // the next.
    App app;
};

using Names = std::vector<std::string>;

template <class T>
class EveryKind : public RenderListTest {};

using Kinds = ::testing::Types<MeshRenderer, Camera, LineRenderer, ParticleSystem, Outline>;
TYPED_TEST_SUITE(EveryKind, Kinds);

TYPED_TEST(EveryKind, IsListedExactlyWhileEnabledOnAnActiveObject) {
    // The base class depends on the type parameter here, so its members are reached through
    // this->, and the template keyword tells the compiler that the < after Shown opens a type
    // argument.
    Scene& s = this->scene();
    GameObject& rig = s.CreateObject("Rig");
    GameObject& o = s.CreateObject("A", &rig.GetTransform());
    auto& item = o.template AddComponent<TypeParam>();
    EXPECT_EQ(this->template Shown<TypeParam>(), Names{"A"});

    item.SetEnabled(false);
    EXPECT_EQ(this->template Shown<TypeParam>(), Names{});
    // Enabled again before the object is switched off, so that each check has a single cause.
    item.SetEnabled(true);
    o.SetActive(false);
    EXPECT_EQ(this->template Shown<TypeParam>(), Names{});
    o.SetActive(true);
    // A itself stays active; its parent alone is off, which must hide it just the same.
    rig.SetActive(false);
    EXPECT_EQ(this->template Shown<TypeParam>(), Names{});
    rig.SetActive(true);
    EXPECT_EQ(this->template Shown<TypeParam>(), Names{"A"});

    // Asked to go, it reads as gone at once and leaves the list at the end of the frame.
    s.Destroy(item);
    EXPECT_EQ(this->template Shown<TypeParam>(), Names{});
    this->app.RunFrame(1.0f / 60.0f);
    // Reads the raw list, since Shown would be empty whether or not the item had left it.
    EXPECT_TRUE(this->list().template Items<TypeParam>().empty());

    // Every other kind stays off this kind's list.
    GameObject& other = s.CreateObject("Other");
    // One object carries all five kinds, so an item on the wrong list would show up as a repeated
    // "Other".
    other.AddComponent<MeshRenderer>();
    other.AddComponent<Camera>();
    other.AddComponent<LineRenderer>();
    other.AddComponent<ParticleSystem>();
    other.AddComponent<Outline>();
    EXPECT_EQ(this->template Shown<TypeParam>(), Names{"Other"});
}

struct Step {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(Scene&, GameObject& b)> act;
    Names listed;  // afterwards, of the three renderers on A, B and C
};

class Changes : public RenderListTest, public ::testing::WithParamInterface<Step> {};

// Three renderers switched on in the order A, B, C; one thing happens to B's.
TEST_P(Changes, KeepTheOrderTheRenderersWereSwitchedOnIn) {
    Scene& s = scene();
    for (const char* name : {"A", "B", "C"}) s.CreateObject(name).AddComponent<MeshRenderer>();
    GetParam().act(s, *s.Find("B"));
    EXPECT_EQ(Shown<MeshRenderer>(), GetParam().listed);
    // A gap left behind closes without upsetting what joins or leaves next.
    s.CreateObject("D").AddComponent<MeshRenderer>();
    s.Find("A")->SetActive(false);
    // The expectation follows from the case: for SwitchedOffAndOn, {A, C, B} loses A and gains D
    // at the end, giving {C, B, D}.
    Names expected = GetParam().listed;
    std::erase(expected, "A");
    expected.push_back("D");
    EXPECT_EQ(Shown<MeshRenderer>(), expected);
}

INSTANTIATE_TEST_SUITE_P(RenderList, Changes,
                         ::testing::Values(Step{"Nothing", [](Scene&, GameObject&) {}, {"A", "B", "C"}},
                                           Step{"Disabled",
                                                [](Scene&, GameObject& b) {
                                                    b.GetComponent<MeshRenderer>()->SetEnabled(false);
                                                },
                                                {"A", "C"}},
                                           Step{"SwitchedOffAndOn",
                                                [](Scene&, GameObject& b) {
                                                    // Going off gives up B's place and coming back joins
                                                    // at the end, hence A, C, B.
                                                    b.SetActive(false);
                                                    b.SetActive(true);
                                                },
                                                {"A", "C", "B"}},
                                           Step{"MovedUnderAnInactiveParent",
                                                [](Scene& s, GameObject& b) {
                                                    GameObject& shelf = s.CreateObject("Shelf");
                                                    // B's own active flag is never touched; it drops out
                                                    // because of the parent it moves to.
                                                    shelf.SetActive(false);
                                                    b.GetTransform().SetParent(&shelf.GetTransform());
                                                },
                                                {"A", "C"}},
                                           Step{"ObjectDestroyed",
                                                [](Scene& s, GameObject& b) {
                                                    s.Destroy(b);
                                                    // Destroy only asks; finishing the frame carries it
                                                    // out, so the gap is real before D joins.
                                                    s.FinishFrame();
                                                },
                                                {"A", "C"}},
                                           Step{"ComponentDestroyed",
                                                [](Scene& s, GameObject& b) {
                                                    // The object B stays in the scene and loses just its
                                                    // renderer.
                                                    s.Destroy(*b.GetComponent<MeshRenderer>());
                                                    s.FinishFrame();
                                                },
                                                {"A", "C"}}),
                         [](const ::testing::TestParamInfo<Step>& c) { return std::string(c.param.name); });

TEST_F(RenderListTest, WhatIsBuiltTogetherJoinsWhenItWakesUp) {
    {
        // While the scope is open neither camera is listed; closing it wakes what is active, so
        // Eye joins and Shelved waits.
        Scene::ConstructionScope scope(scene());
        GameObject& rig = scene().CreateObject("Rig");
        scene().CreateObject("Eye", &rig.GetTransform()).AddComponent<Camera>();
        GameObject& shelved = scene().CreateObject("Shelved");
        shelved.AddComponent<Camera>();
        shelved.SetActive(false);
        EXPECT_EQ(Shown<Camera>(), Names{});
    }
    EXPECT_EQ(Shown<Camera>(), Names{"Eye"});
    scene().Find("Shelved")->SetActive(true);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(Shown<Camera>(), (Names{"Eye", "Shelved"}));
}

}  // namespace
