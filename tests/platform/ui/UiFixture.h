/*
 * Gives UI tests a ready scene and a way to read back who received which pointer event. The
 * fixture loads a scene, puts an event system and a canvas in it, and offers helpers that build
 * elements under that canvas. Probes attached to elements write into one journal shared with the
 * fixture; a test drives the event system, then takes the journal and compares its lines, in
 * order, with those it expects.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"

namespace qd::testing_ui {

using Journal = std::vector<std::string>;

// Writes every pointer event it gets into a shared journal, as "<object>.<event>(x,y)".
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IDragHandler,
                     public IPointerClickHandler {
public:
    explicit PointerProbe(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    void OnPointerDown(PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(PointerEventData& d) override { Note("up", d); }
    void OnDrag(PointerEventData& d) override { Note("drag", d); }
    void OnPointerClick(PointerEventData& d) override { Note("click", d); }

    // Moves its own object to the pointer on every drag, the way an on-screen stick's knob does.
    bool followPointer = false;

private:
    void Note(const char* what, PointerEventData& d) {
        // The coordinates are the pointer's, not the object's; the cast cuts them toward zero, so
        // 10.9 would be logged as 10.
        journal_->push_back(GetGameObject().GetName() + "." + what + "(" +
                            std::to_string(static_cast<int>(d.position.x)) + "," +
                            std::to_string(static_cast<int>(d.position.y)) + ")");
        if (followPointer && std::string(what) == "drag")
            GetTransform().SetPosition({d.position.x, d.position.y, 0.0f});
    }
    std::shared_ptr<Journal> journal_;
};

// A scene with a 1280 x 720 screen, one canvas and an event system.
class UiTest : public testing::Test {
protected:
    UiTest() {
        app.RegisterScene("ui", [](Scene&) {});
        app.LoadScene("ui");
        Scene::ConstructionScope scope(scene());
        GameObject& events = scene().CreateObject("EventSystem");
        eventSystem = &events.AddComponent<EventSystem>();
        canvasObject = &scene().CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }

    Scene& scene() { return *app.GetActiveScene(); }
    void Frame() { app.RunFrame(1.0f / 60.0f); }
    // Hands over the lines so far and leaves the same vector empty, so probes keep writing to it
    // and the next check starts afresh.
    Journal Take() { return std::exchange(*journal, {}); }

    GameObject& Element(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                        Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject& o = scene().CreateObject(name, &(parent ? *parent : *canvasObject).GetTransform());
        o.AddComponent<RectTransform>().SetLayout(anchorMin, anchorMax, position, size, pivot);
        return o;
    }
    // A hittable element with its lower-left corner at `min` (pixels on the reference screen).
    GameObject& Box(const std::string& name, Vector2 min, Vector2 size, GameObject* parent = nullptr) {
        // Zero anchors and a zero pivot make min an offset from the parent's lower-left corner:
        // {20, 20} inside a box at {100, 100} starts at (120, 120).
        GameObject& o = Element(name, parent, {0, 0}, {0, 0}, min, size, {0, 0});
        o.AddComponent<Image>();
        return o;
    }
    PointerProbe& Probe(GameObject& o) { return o.AddComponent<PointerProbe>(journal); }

    App app;
    EventSystem* eventSystem = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    // Declared after app, so the fixture's share is released before app is destroyed; each probe's
    // own share keeps the vector alive for as long as the probe exists.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

}  // namespace qd::testing_ui
