/*
 * Checks which element gets a pointer's events and which events it gets. A press is aimed by a
 * raycast that picks the topmost element accepting the point, then handed to that element or to
 * one above it in the hierarchy that has a handler. From then on the pointer's moves and release
 * go to the same receiver wherever the pointer wanders, and a click follows only if the release
 * lands back on that receiver. Tests drive the event system directly, mostly without running a
 * frame, and read the probes' journal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"

using namespace qd;
using namespace qd::testing_ui;
using testing::ElementsAre;

namespace {

// Accepts pointers only on the left half of its element.
class LeftHalfOnly : public Component, public IRaycastFilter {
public:
    // The comparison is strict: on an element spanning x 100..300 the centre is 200, so 150 passes
    // and 250, like 200 itself, is refused.
    bool IsRaycastLocationValid(Vector2 p) const override {
        return p.x < GetGameObject().GetComponent<RectTransform>()->GetScreenRect().Center().x;
    }
};

TEST_F(UiTest, PressDragAndReleaseGoToTheHandlerAboveTheHitElement) {
    GameObject& panel = Box("Panel", {100, 100}, {300, 200});
    Probe(panel);
    GameObject& label = Box("Label", {20, 20}, {100, 40}, &panel);  // catches the pointer, handles nothing

    // Label is placed inside Panel, so it covers x 120..220 and y 120..160; the raycast names it,
    // while the journal names Panel.
    EXPECT_EQ(eventSystem->Raycast({150, 140}), &label);
    eventSystem->PointerDown(0, {150, 140});
    eventSystem->PointerMove(0, {160, 150});
    eventSystem->PointerMove(0, {170, 160});
    eventSystem->PointerUp(0, {170, 160});
    EXPECT_THAT(Take(), ElementsAre("Panel.down(150,140)", "Panel.drag(160,150)", "Panel.drag(170,160)",
                                    "Panel.up(170,160)", "Panel.click(170,160)"));

    // Outside every element nothing hears a thing.
    eventSystem->Click({900, 600});
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(eventSystem->Raycast({900, 600}), nullptr);
}

TEST_F(UiTest, EventDataCarriesPressPositionDeltaAndTargets) {
    GameObject& panel = Box("Panel", {0, 0}, {500, 500});
    struct Seen : Component, IDragHandler {
        PointerEventData last;
        void OnDrag(PointerEventData& d) override { last = d; }
    };
    auto& seen = panel.AddComponent<Seen>();
    Probe(panel);
    eventSystem->PointerDown(3, {10, 10});
    eventSystem->PointerMove(3, {15, 30});
    eventSystem->PointerMove(3, {25, 25});
    EXPECT_EQ(seen.last.pointerId, 3);
    EXPECT_EQ(seen.last.position, Vector2(25, 25));
    EXPECT_EQ(seen.last.pressPosition, Vector2(10, 10));
    // Measured from the previous move, not from the press: (25 - 15, 25 - 30).
    EXPECT_EQ(seen.last.delta, Vector2(10, -5));
    EXPECT_EQ(seen.last.pointerPress, &panel);
    EXPECT_EQ(seen.last.pointerDrag, &panel);
}

TEST_F(UiTest, TopMostElementWins) {
    GameObject& back = Box("Back", {0, 0}, {400, 400});
    GameObject& front = Box("Front", {100, 100}, {100, 100});   // later sibling: drawn over Back
    GameObject& inner = Box("Inner", {0, 0}, {50, 50}, &back);  // child: drawn over its parent
    for (GameObject* o : {&back, &front, &inner}) Probe(*o);

    // (300, 300) lies in Back alone, (150, 150) in Back and Front, (20, 20) in Back and Inner.
    struct Case {
        Vector2 at;
        const GameObject* hit;
    } cases[] = {{{300, 300}, &back}, {{150, 150}, &front}, {{20, 20}, &inner}};
    for (const Case& c : cases) EXPECT_EQ(eventSystem->Raycast(c.at), c.hit) << c.at.x << "," << c.at.y;

    // Back lies under this point too and has a probe, yet gets nothing: the event is not passed on
    // to the element beneath.
    eventSystem->Click({150, 150});
    EXPECT_THAT(Take(), ElementsAre("Front.down(150,150)", "Front.up(150,150)", "Front.click(150,150)"));
}

TEST_F(UiTest, LaterCanvasIsOnTopUnlessSortedBelow) {
    Box("Under", {0, 0}, {200, 200});
    GameObject& overlayObject = scene().CreateObject("Overlay");
    Canvas& overlay = overlayObject.AddComponent<Canvas>();
    GameObject& over = scene().CreateObject("Over", &overlayObject.GetTransform());
    over.AddComponent<RectTransform>().SetLayout({0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0});
    over.AddComponent<Image>();

    EXPECT_EQ(eventSystem->Raycast({50, 50}), &over);
    // Both boxes cover the same area, so the order of the canvases decides. The new sorting order
    // counts at the very next raycast, without a frame.
    overlay.sortingOrder = -1;
    EXPECT_EQ(eventSystem->Raycast({50, 50}), scene().Find("Under"));
}

TEST_F(UiTest, ElementsThatDoNotTakeThePointerLetItThroughToTheOneBelow) {
    struct Case {
        const char* name;
        void (*spoil)(GameObject& top);
    } cases[] = {
        {"hidden", [](GameObject& top) { top.SetActive(false); }},
        {"parent hidden", [](GameObject& top) { top.GetTransform().GetParent()->GetGameObject().SetActive(false); }},
        {"filter rejects", [](GameObject& top) { top.AddComponent<LeftHalfOnly>(); }},
        {"no raycast target", [](GameObject& top) { top.GetComponent<Image>()->raycastTarget = false; }},
        {"graphic disabled", [](GameObject& top) { top.GetComponent<Image>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        GameObject& below = Box(std::string("Below ") + c.name, {0, 0}, {400, 400});
        Probe(below);
        // Stretched over the whole canvas but without an Image, so it does not catch the click
        // itself. It gives Top a parent that can be hidden while Below stays visible.
        GameObject& holder = Element("Holder", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        GameObject& top = Box("Top", {100, 100}, {200, 200}, &holder);
        Probe(top);
        // Shows that Top was in the way before it is spoiled; without this, an event reaching
        // Below would prove little.
        ASSERT_EQ(eventSystem->Raycast({250, 150}), &top) << c.name;

        c.spoil(top);
        eventSystem->Click({250, 150});  // right half of Top
        EXPECT_THAT(Take(), ElementsAre(below.GetName() + ".down(250,150)", below.GetName() + ".up(250,150)",
                                        below.GetName() + ".click(250,150)"))
            << c.name;

        // Destruction is completed by the frame below; without it, leftovers could lie in the way
        // of the next case.
        scene().Destroy(below);
        scene().Destroy(holder);
        Frame();
    }
}

TEST_F(UiTest, FilterAcceptingThePointKeepsTheElementHit) {
    GameObject& top = Box("Top", {100, 100}, {200, 200});
    top.AddComponent<LeftHalfOnly>();
    EXPECT_EQ(eventSystem->Raycast({150, 150}), &top);
    EXPECT_EQ(eventSystem->Raycast({250, 150}), nullptr);
}

// Each pointer id keeps its own receiver, so the left thumb passing over Right leaves Right's
// stream untouched. Left still gets its click, because the release point matters and not the path:
// pointer 1 ends at (130, 80), back inside Left.
TEST_F(UiTest, TwoPointersOnTwoSticksEachGetTheirOwnDragStream) {
    GameObject& left = Box("Left", {0, 0}, {400, 400});
    GameObject& right = Box("Right", {800, 0}, {400, 400});
    Probe(left);
    Probe(right);

    eventSystem->PointerDown(1, {100, 100});
    eventSystem->PointerDown(2, {900, 100});
    eventSystem->PointerMove(2, {950, 120});
    eventSystem->PointerMove(1, {120, 90});
    // The left thumb slides right across the screen, still driving its own stick.
    eventSystem->PointerMove(1, {1000, 90});
    eventSystem->PointerUp(2, {960, 130});
    eventSystem->PointerMove(1, {130, 80});
    eventSystem->PointerMove(2, {970, 130});  // already released: nothing
    eventSystem->PointerUp(1, {130, 80});

    EXPECT_THAT(Take(),
                ElementsAre("Left.down(100,100)", "Right.down(900,100)", "Right.drag(950,120)", "Left.drag(120,90)",
                            "Left.drag(1000,90)", "Right.up(960,130)", "Right.click(960,130)", "Left.drag(130,80)",
                            "Left.up(130,80)", "Left.click(130,80)"));
}

// Neither landing on B nor on empty space redirects the release: A hears it with the release
// position, and B hears nothing.
TEST_F(UiTest, ReleaseElsewhereGoesToThePressedElementWithoutAClick) {
    GameObject& a = Box("A", {0, 0}, {100, 100});
    GameObject& b = Box("B", {200, 0}, {100, 100});
    Probe(a);
    Probe(b);

    eventSystem->PointerDown(0, {50, 50});
    eventSystem->PointerUp(0, {250, 50});
    eventSystem->PointerDown(0, {50, 50});
    eventSystem->PointerUp(0, {600, 600});
    EXPECT_THAT(Take(), ElementsAre("A.down(50,50)", "A.up(250,50)", "A.down(50,50)", "A.up(600,600)"));
}

TEST_F(UiTest, MovingTheKnobDuringADragKeepsTheReceiver) {
    GameObject& knob = Box("Knob", {100, 100}, {50, 50});
    // The probe sets the transform, which is the pivot's position, and a Box has its pivot at the
    // lower-left corner. After the last drag the knob covers (700, 500) to (750, 550), so the
    // release falls on its very corner and still makes a click.
    Probe(knob).followPointer = true;
    GameObject& other = Box("Other", {300, 100}, {200, 200});
    Probe(other);

    eventSystem->PointerDown(0, {125, 125});
    eventSystem->PointerMove(0, {400, 200});  // over Other, and the knob jumps there too
    eventSystem->PointerMove(0, {700, 500});  // the knob has left its old place entirely
    eventSystem->PointerUp(0, {700, 500});
    EXPECT_THAT(Take(), ElementsAre("Knob.down(125,125)", "Knob.drag(400,200)", "Knob.drag(700,500)",
                                    "Knob.up(700,500)", "Knob.click(700,500)"));
    EXPECT_EQ(knob.GetTransform().GetPosition(), Vector3(700, 500, 0));
}

TEST_F(UiTest, EventsForAnObjectHiddenOrDestroyedSinceThePressAreDropped) {
    GameObject& hiding = Box("Hiding", {0, 0}, {100, 100});
    GameObject& going = Box("Going", {200, 0}, {100, 100});
    GameObject& quitting = Box("Quitting", {400, 0}, {100, 100});
    Probe(hiding);
    Probe(going);
    PointerProbe& quitter = Probe(quitting);

    eventSystem->PointerDown(1, {50, 50});
    eventSystem->PointerDown(2, {250, 50});
    eventSystem->PointerDown(3, {450, 50});
    hiding.SetActive(false);
    scene().Destroy(going);
    scene().Destroy(quitter);  // the object stays, its handler goes
    eventSystem->PointerMove(1, {60, 60});
    eventSystem->PointerMove(2, {260, 60});  // marked for destruction, not yet gone
    eventSystem->PointerMove(3, {460, 60});
    Frame();
    eventSystem->PointerMove(2, {270, 70});  // gone
    // All three releases fall inside the rects that were pressed, so clicks would be due if the
    // handlers were still live.
    eventSystem->PointerUp(1, {50, 50});
    eventSystem->PointerUp(2, {270, 70});
    eventSystem->PointerUp(3, {460, 60});
    EXPECT_THAT(Take(), ElementsAre("Hiding.down(50,50)", "Going.down(250,50)", "Quitting.down(450,50)"));
    // The releases end the presses even though no handler received them.
    for (int id : {1, 2, 3}) EXPECT_FALSE(eventSystem->IsPointerDown(id));
}

TEST_F(UiTest, ButtonIsPressedByAClickOnItsRect) {
    GameObject& o = Box("Button", {100, 100}, {200, 80});
    GameObject& caption = Box("Caption", {0, 0}, {200, 80}, &o);  // clicks land on the caption
    (void)caption;
    auto& button = o.AddComponent<Button>();
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    eventSystem->Click({150, 120});
    EXPECT_EQ(clicks, 1);
    eventSystem->PointerDown(0, {150, 120});
    eventSystem->PointerUp(0, {500, 500});  // dragged off before letting go
    EXPECT_EQ(clicks, 1);
    button.interactable = false;
    eventSystem->Click({150, 120});
    EXPECT_EQ(clicks, 1);
    button.interactable = true;
    // Press needs no pointer but still respects the state: it counts here, and not once the object
    // is hidden.
    button.Press();
    EXPECT_EQ(clicks, 2);
    o.SetActive(false);
    button.Press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ResizeBeforeTheNextFrameStillRoutesToTheNewLayout) {
    GameObject& corner = Element("Corner", nullptr, {1, 1}, {1, 1}, {0, 0}, {100, 100}, {1, 1});
    corner.AddComponent<Image>();
    Frame();
    app.GetDevice().SetScreenSize(720, 1280);
    // The corner box now covers x 620..720 and y 1180..1280. No frame has run since the resize, so
    // the raycast itself has to work with the new layout; (1260, 700) was inside the old rect.
    EXPECT_EQ(eventSystem->Raycast({700, 1260}), &corner);
    EXPECT_EQ(eventSystem->Raycast({1260, 700}), nullptr);
}

}  // namespace
