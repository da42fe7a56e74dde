/*
 * Pins down when the engine calls a component and in what order, from waking to destruction. Probe
 * components and sequences write each call into one shared journal; a test loads a scene, runs
 * frames of chosen length and compares the journal with the exact list expected. Take empties the
 * journal, so each comparison covers just what happened since the last one. Further tests cover
 * lookups by name, tag, component type and interface as objects come and go. Frame lengths matter:
 * a physics step is 0.02 s, so a 0.01 s frame may contain none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace qd;

namespace {

using Journal = std::vector<std::string>;

// Writes every engine call it receives into a shared journal.
class Probe : public Component {
public:
    Probe(std::shared_ptr<Journal> journal, std::string label)
        : journal_(std::move(journal)), label_(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // All probes write to the same journal, so the order between components can be checked as well
    // as the order within one.
    void Note(const std::string& what) { journal_->push_back(label_ + "." + what); }

private:
    // Shared ownership matters at the end of a test: the fixture's journal member is destroyed
    // before its app, and probes still alive may write their last calls after that.
    std::shared_ptr<Journal> journal_;
    std::string label_;
};

class SceneTest : public testing::Test {
protected:
    // The first load builds the scene at once. With a scene already active, the new one replaces
    // it only at the end of the next frame.
    void Load(SceneBuilder builder) {
        app.RegisterScene("test", std::move(builder));
        ASSERT_TRUE(app.LoadScene("test"));
    }
    Scene& scene() { return *app.GetActiveScene(); }
    // Hands over the entries and leaves an empty journal behind. Calling it without using the
    // result discards what isn't of interest.
    Journal Take() { return std::exchange(*journal, {}); }

    App app;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

// The journal is taken by value so that the coroutine keeps its own share while suspended. The
// loop has no exit: it ends when the engine drops the sequence. Waiting comes first, so each entry
// marks one resumption.
Sequence EveryFixedStep(std::shared_ptr<Journal> journal) {
    for (;;) {
        co_await WaitForFixedStep{};
        journal->push_back("seq.fixed");
    }
}

Sequence EveryFrame(std::shared_ptr<Journal> journal) {
    for (;;) {
        co_await WaitForNextFrame{};
        journal->push_back("seq.frame");
    }
}

}  // namespace

TEST_F(SceneTest, FrameOrderWithZeroOneAndThreePhysicsSteps) {
    Probe* probe = nullptr;
    Load([&](Scene& s) { probe = &s.CreateObject("a").AddComponent<Probe>(journal, "a"); });
    // Waking belongs to the load, while Start waits for the first frame.
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable"}));
    probe->StartSequence(EveryFixedStep(journal));
    probe->StartSequence(EveryFrame(journal));

    app.RunFrame(0.01f);  // not yet a whole physics step
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update", "seq.frame", "a.LateUpdate"}));

    app.RunFrame(0.01f);  // 0.02 s in all: one step
    EXPECT_EQ(Take(), (Journal{"a.FixedUpdate", "seq.fixed", "a.Update", "seq.frame", "a.LateUpdate"}));

    // 0.06 s holds three steps. The step sequence resumes after each one, while the frame sequence
    // resumes once, between Update and LateUpdate.
    app.RunFrame(0.06f);
    EXPECT_EQ(Take(), (Journal{"a.FixedUpdate", "seq.fixed", "a.FixedUpdate", "seq.fixed", "a.FixedUpdate", "seq.fixed",
                               "a.Update", "seq.frame", "a.LateUpdate"}));
}

TEST_F(SceneTest, FixedStepsKeepPaceWithGameTimeAndAreCapped) {
    Load([](Scene&) {});
    // Sixty frames of 1/60 s make one second, or 50 steps of 0.02 s. The remainder of each frame
    // has to be carried over, or steps would be lost.
    for (int i = 0; i < 60; ++i) app.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(app.GetTime().FixedStepCount(), 50u);

    // A long stall is cut to the maximum frame time instead of a burst of steps.
    app.RunFrame(5.0f);
    // Without a cap, 5 s would add 250 steps; at most 17 are accepted.
    EXPECT_LE(app.GetTime().FixedStepCount(), 50u + 17u);
}

TEST_F(SceneTest, CreationInsideACreationCallNests) {
    app.RegisterTemplate("child", [this](Scene& s) -> GameObject& {
        GameObject& o = s.CreateObject("child");
        o.AddComponent<Probe>(journal, "child");
        return o;
    });
    class Spawner : public Probe {
    public:
        using Probe::Probe;
        void Awake() override {
            Note("Awake");
            // The child must be fully awake, and in its place, before Instantiate returns. That is
            // why its two entries stand between this component's Awake and "spawned", and why this
            // component's own OnEnable comes later still.
            GameObject* made = GetScene().Instantiate("child", {1, 2, 3}, Quaternion::Identity());
            Note(made && made->GetTransform().GetPosition() == Vector3{1, 2, 3} ? "spawned" : "missing");
        }
    };
    Load([&](Scene& s) {
        s.CreateObject("first").AddComponent<Spawner>(journal, "first");
        s.CreateObject("second").AddComponent<Probe>(journal, "second");
    });
    EXPECT_EQ(Take(), (Journal{"first.Awake", "child.Awake", "child.OnEnable", "first.spawned", "first.OnEnable",
                               "second.Awake", "second.OnEnable"}));
}

TEST_F(SceneTest, TemplatesWakeUpDepthFirstAfterTheWholeObjectIsBuilt) {
    app.RegisterTemplate("rig", [this](Scene& s) -> GameObject& {
        GameObject& root = s.CreateObject("rig");
        root.AddComponent<Probe>(journal, "root");
        GameObject& arm = s.CreateObject("arm", &root.GetTransform());
        arm.AddComponent<Probe>(journal, "arm");
        s.CreateObject("tip", &arm.GetTransform()).AddComponent<Probe>(journal, "tip");
        s.CreateObject("leg", &root.GetTransform()).AddComponent<Probe>(journal, "leg");
        // Written as the last act of the template. As it must come first in the journal, no
        // component may wake while the tree is still being built.
        journal->push_back("built");
        return root;
    });
    Load([](Scene&) {});
    ASSERT_NE(scene().Instantiate("rig", {}, Quaternion::Identity()), nullptr);
    // The tip, a child of the arm, wakes before the leg, a sibling of the arm, so order follows
    // the tree and not the depth. Each component gets Awake and OnEnable together before the next
    // one wakes.
    EXPECT_EQ(Take(), (Journal{"built", "root.Awake", "root.OnEnable", "arm.Awake", "arm.OnEnable", "tip.Awake",
                               "tip.OnEnable", "leg.Awake", "leg.OnEnable"}));
    EXPECT_EQ(scene().Instantiate("nothing", {}, Quaternion::Identity()), nullptr);
}

TEST_F(SceneTest, InactiveObjectsWakeUpWhenFirstActivated) {
    GameObject* hidden = nullptr;
    Load([&](Scene& s) {
        hidden = &s.CreateObject("hidden");
        hidden->AddComponent<Probe>(journal, "h");
        // Hidden while the builder still runs. Waking waits until the building is over, so the
        // component doesn't even get Awake.
        hidden->SetActive(false);
    });
    app.RunFrame(0.02f);
    EXPECT_TRUE(Take().empty());
    hidden->SetActive(true);
    // Activation outside a frame wakes the component immediately; Start is still left to the next
    // frame, ahead of that frame's physics step.
    EXPECT_EQ(Take(), (Journal{"h.Awake", "h.OnEnable"}));
    app.RunFrame(0.02f);
    EXPECT_EQ(Take(), (Journal{"h.Start", "h.FixedUpdate", "h.Update", "h.LateUpdate"}));
}

TEST_F(SceneTest, DeactivatingStopsUpdatesAndSequencesDisablingOnlyUpdates) {
    GameObject* parent = nullptr;
    Probe* probe = nullptr;
    Load([&](Scene& s) {
        parent = &s.CreateObject("parent");
        probe = &s.CreateObject("child", &parent->GetTransform()).AddComponent<Probe>(journal, "c");
    });
    app.RunFrame(0.02f);
    probe->StartSequence(EveryFrame(journal), "frames");
    Take();

    // Disabling calls OnDisable at once and stops the update hooks, but the sequence belongs to a
    // component that is still on an active object and goes on.
    probe->SetEnabled(false);
    EXPECT_EQ(Take(), (Journal{"c.OnDisable"}));
    app.RunFrame(0.02f);
    EXPECT_EQ(Take(), (Journal{"seq.frame"}));  // a disabled component keeps its sequences
    probe->SetEnabled(true);
    Take();

    parent->SetActive(false);  // the parent takes the child with it
    EXPECT_EQ(Take(), (Journal{"c.OnDisable"}));
    EXPECT_FALSE(probe->GetGameObject().IsActiveInHierarchy());
    app.RunFrame(0.02f);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    app.RunFrame(0.02f);
    // No "seq.frame" appears after reactivation: going inactive ended the sequence instead of
    // pausing it, and it would have to be started again. Start isn't repeated either.
    EXPECT_EQ(Take(), (Journal{"c.OnEnable", "c.FixedUpdate", "c.Update", "c.LateUpdate"}));
}

TEST_F(SceneTest, DestructionIsDeferredToTheEndOfTheFrame) {
    GameObject* parent = nullptr;
    Load([&](Scene& s) {
        parent = &s.CreateObject("parent");
        parent->AddComponent<Probe>(journal, "p");
        s.CreateObject("child", &parent->GetTransform()).AddComponent<Probe>(journal, "c");
    });
    app.RunFrame(0.02f);
    Take();
    // Taken before the destruction because the raw pointer dangles once the frame has ended, while
    // a Ref can be asked whether its object still exists.
    Ref<GameObject> handle(parent);
    Ref<Probe> childProbe(scene().Find("child")->GetComponent<Probe>());
    scene().Destroy(*parent);
    EXPECT_TRUE(handle);  // still there until the frame ends
    // Lookups stop finding the object at once, although it lives on and its components are updated
    // once more in the coming frame.
    EXPECT_EQ(scene().Find("parent"), nullptr);
    app.RunFrame(0.02f);
    Journal j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.Update"), 1);
    // Children go before their parent, and each component gets OnDisable directly before
    // OnDestroy.
    EXPECT_EQ(std::vector<std::string>(j.end() - 4, j.end()),
              (Journal{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

// However the destroyed ones lie among the rest (in a run, scattered, from either end, a whole
// tree), the frame goes on with exactly the others, in creation order.
TEST_F(SceneTest, DestroyingComponentsInAnyOrderLeavesTheOthersRunningInCreationOrder) {
    struct Case {
        const char* name;
        std::vector<int> destroyed;  // of twelve, in the order they are destroyed
    };
    const Case cases[] = {{"a run", {3, 4, 5, 6}},
                          {"backwards", {11, 9, 7, 5, 3, 1}},
                          {"scattered", {8, 0, 10, 2, 6}},
                          {"both ends", {0, 11, 1, 10}},
                          {"all", {5, 0, 11, 6, 1, 10, 7, 2, 9, 8, 3, 4}}};
    for (const Case& c : cases) {
        std::vector<GameObject*> objects;
        Load([&](Scene& s) {
            objects.clear();
            for (int i = 0; i < 12; ++i) {
                // Every third one carries the next two as children, whose components come later.
                Transform* parent =
                    i % 3 == 0 ? nullptr : &objects[static_cast<std::size_t>(i - i % 3)]->GetTransform();
                GameObject& o = s.CreateObject("o" + std::to_string(i), parent);
                o.AddComponent<Probe>(journal, std::to_string(i));
                objects.push_back(&o);
            }
        });
        // For every case after the first, Load has only asked for a new scene. It is built at the
        // end of this frame, so the pointers in objects may not be used before this call.
        app.RunFrame(0.02f);
        Take();
        // Destroys the components and not their objects, so the children of an emptied parent must
        // keep running.
        for (int i : c.destroyed) scene().Destroy(*objects[static_cast<std::size_t>(i)]->GetComponent<Probe>());
        app.RunFrame(0.02f);
        app.RunFrame(0.02f);
        Journal updates;
        // The seven characters include the dot, which keeps out FixedUpdate and LateUpdate.
        for (const std::string& line : Take())
            if (line.size() > 7 && line.compare(line.size() - 7, 7, ".Update") == 0) updates.push_back(line);
        Journal expected;
        for (int i = 0; i < 12; ++i)
            if (std::find(c.destroyed.begin(), c.destroyed.end(), i) == c.destroyed.end())
                expected.push_back(std::to_string(i) + ".Update");
        // Both frames, the one that takes them away at its end and the one after it.
        Journal twice = expected;
        // A component destroyed by itself is left out of updates at once, in the very frame that
        // removes it. This differs from a destroyed object, whose components still get that frame.
        twice.insert(twice.end(), expected.begin(), expected.end());
        EXPECT_EQ(updates, twice) << c.name;
    }
}

TEST_F(SceneTest, SceneLoadReplacesTheSceneAtTheEndOfTheFrame) {
    app.RegisterScene("next", [this](Scene& s) { s.CreateObject("n").AddComponent<Probe>(journal, "n"); });
    Load([&](Scene& s) { s.CreateObject("old").AddComponent<Probe>(journal, "old"); });
    app.RunFrame(0.02f);
    Take();
    // An unknown name is refused and leaves the current scene in place.
    EXPECT_FALSE(app.LoadScene("missing"));
    EXPECT_TRUE(app.LoadScene("next"));
    // The load is only noted here. Code that runs later in the same frame still sees the old
    // scene.
    EXPECT_EQ(scene().GetName(), "test");
    app.RunFrame(0.02f);
    Journal j = Take();
    // The old scene is torn down completely before anything in the new one wakes, and the time
    // since the load starts again from zero.
    EXPECT_EQ(std::vector<std::string>(j.end() - 4, j.end()),
              (Journal{"old.OnDisable", "old.OnDestroy", "n.Awake", "n.OnEnable"}));
    EXPECT_EQ(scene().GetName(), "next");
    EXPECT_NEAR(app.GetTime().TimeSinceSceneLoad(), 0.0, 1e-9);
}

TEST_F(SceneTest, FindSearchesByNameAndTag) {
    Load([](Scene& s) {
        GameObject& canvas = s.CreateObject("Canvas");
        GameObject& water = s.CreateObject("Pond", &canvas.GetTransform());
        water.SetTag("Water");
        water.SetActive(false);
    });
    ASSERT_NE(scene().Find("Canvas"), nullptr);
    ASSERT_NE(scene().Find("Pond"), nullptr);  // inactive objects are found too
    EXPECT_EQ(scene().FindWithTag("Water").size(), 1u);
    // A transform searches among its children by name, and finds the inactive one as well.
    EXPECT_EQ(scene().Find("Canvas")->GetTransform().Find("Pond"), &scene().Find("Pond")->GetTransform());
}

namespace {

class TriggerProbe : public Probe {
public:
    using Probe::Probe;
    void OnTriggerEnter(Collider&) override { Note("OnTriggerEnter"); }
};

}  // namespace

TEST_F(SceneTest, NotificationsComeAfterThePhysicsStepAndBeforeItsSequences) {
    TriggerProbe* probe = nullptr;
    Load([&](Scene& s) {
        GameObject& zone = s.CreateObject("zone");
        auto& box = zone.AddComponent<BoxCollider>();
        box.SetSize({4, 4, 4});
        box.SetIsTrigger(true);
        GameObject& ball = s.CreateObject("ball");
        ball.GetTransform().SetPosition({0, 0, 0});
        // The ball starts inside the trigger box, and without gravity it stays there. The first
        // step therefore reports the entry and the second has nothing new to report.
        ball.AddComponent<Rigidbody>().SetUseGravity(false);
        ball.AddComponent<SphereCollider>().SetRadius(0.5f);
        probe = &ball.AddComponent<TriggerProbe>(journal, "ball");
    });
    probe->StartSequence(EveryFixedStep(journal));
    Take();
    app.RunFrame(0.02f);
    // The notification comes after FixedUpdate, since the physics step in between finds the
    // overlap, and before "seq.fixed", so a waiting sequence already sees its effects.
    EXPECT_EQ(Take(), (Journal{"ball.Start", "ball.FixedUpdate", "ball.OnTriggerEnter", "seq.fixed", "ball.Update",
                               "ball.LateUpdate"}));
    app.RunFrame(0.02f);
    EXPECT_EQ(Take(), (Journal{"ball.FixedUpdate", "seq.fixed", "ball.Update", "ball.LateUpdate"}));
}

namespace {

// Journals only its Start and Update, and runs a chosen action inside its Start.
class Starter : public Component {
public:
    Starter(std::shared_ptr<Journal> journal, std::string label, std::function<void()> onStart = {})
        : journal_(std::move(journal)), label_(std::move(label)), onStart_(std::move(onStart)) {}
    void Start() override {
        journal_->push_back(label_ + ".Start");
        // The action is optional, and calling an empty std::function would throw.
        if (onStart_) onStart_();
    }
    void Update() override { journal_->push_back(label_ + ".Update"); }

private:
    std::shared_ptr<Journal> journal_;
    std::string label_;
    std::function<void()> onStart_;
};

// Overrides the hooks in a base class and in a private section: both must still be called.
class InheritsHooks : public Probe {
public:
    using Probe::Probe;
};
class PrivateHooks : public Component {
public:
    explicit PrivateHooks(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

private:
    // A virtual call through Component reaches a private override, but outside code can't name it
    // through this class. Finding out which hooks a class overrides has to cope with that.
    void FixedUpdate() override { journal_->push_back("private.FixedUpdate"); }
    void LateUpdate() override { journal_->push_back("private.LateUpdate"); }
    std::shared_ptr<Journal> journal_;
};
class NoHooks : public Component {};

// An object made inactive at once, with a Starter on it: its component waits to start.
GameObject& HiddenStarter(Scene& s, const std::shared_ptr<Journal>& journal, const std::string& label) {
    GameObject& o = s.CreateObject(label);
    o.AddComponent<Starter>(journal, label);
    // Called from within a scene builder, so the object goes inactive before its component could
    // wake.
    o.SetActive(false);
    return o;
}

// A component without per-step work costs the phases nothing.
static_assert(Component::HooksOf<NoHooks>() == 0);
// InheritsHooks declares no hook itself, so the mask has to count what its base class overrides.
static_assert(Component::HooksOf<InheritsHooks>() == Component::kEveryHook);

}  // namespace

TEST_F(SceneTest, ComponentsStartInCreationOrderWhateverOrderTheyBecameReady) {
    GameObject* hidden = nullptr;
    Starter* disabled = nullptr;
    Load([&](Scene& s) {
        hidden = &HiddenStarter(s, journal, "first");
        s.CreateObject("plain").AddComponent<Starter>(journal, "second");
        disabled = &s.CreateObject("off").AddComponent<Starter>(journal, "third");
        disabled->SetEnabled(false);
    });
    app.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Journal{"second.Start", "second.Update"}));
    app.RunFrame(0.01f);
    Take();

    // Ready in the opposite order to their creation: they still start as they were made.
    disabled->SetEnabled(true);
    hidden->SetActive(true);
    app.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Journal{"first.Start", "third.Start", "first.Update", "second.Update", "third.Update"}));
}

TEST_F(SceneTest, AStartThatEnablesOrCreatesOthersStartsThemAsThePassOverTheSceneReachesThem) {
    Starter* before = nullptr;
    Starter* after = nullptr;
    Load([&](Scene& s) {
        before = &s.CreateObject("before").AddComponent<Starter>(journal, "before");
        before->SetEnabled(false);
        // Captures by reference because "after" is assigned only further down, once this lambda
        // already exists. By the time it runs, inside the first frame, both pointers are set.
        s.CreateObject("trigger").AddComponent<Starter>(journal, "trigger", [&] {
            before->SetEnabled(true);                                             // already passed: next frame
            after->SetEnabled(true);                                              // still ahead: this frame
            scene().CreateObject("made").AddComponent<Starter>(journal, "made");  // next frame
        });
        after = &s.CreateObject("after").AddComponent<Starter>(journal, "after");
        after->SetEnabled(false);
    });
    app.RunFrame(0.01f);
    // A component that was enabled but hasn't started gets no Update either, so "before" and
    // "made" are missing from this frame altogether.
    EXPECT_EQ(Take(), (Journal{"trigger.Start", "after.Start", "trigger.Update", "after.Update"}));
    app.RunFrame(0.01f);
    // "before" now starts first, being the oldest, and all updates return to creation order with
    // "made" last.
    EXPECT_EQ(Take(), (Journal{"before.Start", "made.Start", "before.Update", "trigger.Update", "after.Update",
                               "made.Update"}));
}

TEST_F(SceneTest, HooksOverriddenInABaseClassOrPrivatelyAreCalled) {
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("o");
        o.AddComponent<NoHooks>();
        o.AddComponent<InheritsHooks>(journal, "inherited");
        o.AddComponent<PrivateHooks>(journal);
    });
    Take();
    app.RunFrame(0.02f);
    // NoHooks leaves no trace, and PrivateHooks shows up for just the two hooks it overrides.
    // Within each phase the order is that in which the components were added.
    EXPECT_EQ(Take(), (Journal{"inherited.Start", "inherited.FixedUpdate", "private.FixedUpdate", "inherited.Update",
                               "inherited.LateUpdate", "private.LateUpdate"}));
}

TEST_F(SceneTest, ComponentsDestroyedBeforeTheyStartNeverRun) {
    GameObject* hidden = nullptr;
    Starter* waiting = nullptr;
    Load([&](Scene& s) {
        hidden = &HiddenStarter(s, journal, "hidden");
        waiting = &s.CreateObject("waiting").AddComponent<Starter>(journal, "waiting");
        s.CreateObject("kept").AddComponent<Starter>(journal, "kept");
    });
    // Destroyed while waiting for its first frame: it must leave the waiting list at once, as
    // neither Start nor Update may appear.
    scene().Destroy(*waiting);
    app.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Journal{"kept.Start", "kept.Update"}));
    // This one waits because its object is inactive, so it is removed from a different state than
    // the one above.
    scene().Destroy(*hidden);
    app.RunFrame(0.01f);
    hidden = nullptr;
    app.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Journal{"kept.Update", "kept.Update"}));
    // The scene keeps working after the lists lost their members.
    scene().CreateObject("late").AddComponent<Starter>(journal, "late");
    app.RunFrame(0.01f);
    // The new component starts before any update of the frame, but as the youngest it is updated
    // last.
    EXPECT_EQ(Take(), (Journal{"late.Start", "kept.Update", "late.Update"}));
}

TEST_F(SceneTest, FindFollowsObjectsMadeRenamedAndDestroyed) {
    Load([](Scene&) {});
    EXPECT_EQ(scene().Find("x"), nullptr);
    GameObject& first = scene().CreateObject("x");
    EXPECT_EQ(scene().Find("x"), &first);
    // A rename must take effect in lookups immediately, under both the old name and the new one.
    first.SetName("y");
    EXPECT_EQ(scene().Find("x"), nullptr);
    EXPECT_EQ(scene().Find("y"), &first);
    GameObject& second = scene().CreateObject("y");
    EXPECT_EQ(scene().Find("y"), &first);  // the first made wins
    scene().Destroy(first);
    // With the first match marked for destruction, the next object of that name takes over at
    // once. The check is repeated after the frame, when the first one is really gone.
    EXPECT_EQ(scene().Find("y"), &second);
    app.RunFrame(0.02f);
    EXPECT_EQ(scene().Find("y"), &second);
    second.SetName("x");
    EXPECT_EQ(scene().Find("y"), nullptr);
    EXPECT_EQ(scene().Find("x"), &second);
}

namespace {
class Other : public Component {};
}  // namespace

TEST_F(SceneTest, GetComponentFollowsComponentsAddedAndDestroyed) {
    GameObject* o = nullptr;
    Load([&](Scene& s) { o = &s.CreateObject("o"); });
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    Probe& first = o->AddComponent<Probe>(journal, "first");
    EXPECT_EQ(o->GetComponent<Probe>(), &first);
    // Asking for the base class matches any component and gives the first one added.
    EXPECT_EQ(o->GetComponent<Component>(), &first);
    Other& other = o->AddComponent<Other>();
    // InheritsHooks derives from Probe, so a lookup for Probe can match it too; it does so below,
    // once the first Probe is destroyed.
    Probe& second = o->AddComponent<InheritsHooks>(journal, "second");
    EXPECT_EQ(o->GetComponent<Probe>(), &first);  // the first added wins
    EXPECT_EQ(o->GetComponent<InheritsHooks>(), &second);
    scene().Destroy(first);
    EXPECT_EQ(o->GetComponent<Probe>(), &second);  // at once, not at the end of the frame
    // "other" was added second and so becomes the first of any type, while the lookup for Probe
    // skips it.
    EXPECT_EQ(o->GetComponent<Component>(), &other);
    app.RunFrame(0.02f);
    EXPECT_EQ(o->GetComponent<Probe>(), &second);
    scene().Destroy(second);
    app.RunFrame(0.02f);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(std::as_const(*o).GetComponent<const Other>(), &other);
}

namespace {
// Not a Component: it stands for an interface that a component may implement besides its engine
// base class.
struct Pokeable {
    virtual ~Pokeable() = default;
    virtual int Poke() = 0;
};
class PokeProbe : public Component, public Pokeable {
public:
    explicit PokeProbe(int id) : id_(id) {}
    int Poke() override { return id_; }

private:
    int id_;
};
std::vector<int> Pokes(const GameObject& o) {
    std::vector<int> ids;
    for (auto [component, pokeable] : o.GetComponentsAs<Pokeable>()) {
        // The two pointers may hold different addresses, because the interface is a second base
        // class with its own place in the object. The lookup must therefore give what a proper
        // cross-cast gives, not a reinterpreted address.
        EXPECT_EQ(dynamic_cast<Pokeable*>(component), pokeable);
        ids.push_back(pokeable->Poke());
    }
    return ids;
}
}  // namespace

TEST_F(SceneTest, GetComponentsAsFollowsComponentsAddedAndDestroyed) {
    GameObject* o = nullptr;
    Load([&](Scene& s) { o = &s.CreateObject("o"); });
    EXPECT_TRUE(Pokes(*o).empty());
    o->AddComponent<PokeProbe>(1);
    // Sits between the two matches and doesn't implement the interface, so it must be skipped
    // without disturbing their order.
    o->AddComponent<Other>();
    PokeProbe& second = o->AddComponent<PokeProbe>(2);
    EXPECT_EQ(Pokes(*o), (std::vector<int>{1, 2}));
    o->AddComponent<PokeProbe>(3);
    // Queried again after an addition: an answer remembered from the call before would still say 1
    // and 2.
    EXPECT_EQ(Pokes(*o), (std::vector<int>{1, 2, 3}));
    scene().Destroy(second);
    // The destroyed component drops out before the frame ends, and its removal at the end of the
    // frame must change nothing more.
    EXPECT_EQ(Pokes(*o), (std::vector<int>{1, 3}));
    app.RunFrame(0.02f);
    EXPECT_EQ(Pokes(*o), (std::vector<int>{1, 3}));
    // The lookup also accepts a component class, not just an interface.
    EXPECT_EQ(o->GetComponentsAs<Other>().size(), 1u);
}
