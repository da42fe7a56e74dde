#pragma once

#include <gtest/gtest.h>

#include "support/DisplayPolicy.h"

#include <memory>
#include <string>

#include "platform/core/App.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Texture.h"
#include "platform/window/InputInjector.h"
#include "platform/window/Window.h"
#include "platform/window/WindowRunner.h"
#include "support/VirtualDisplay.h"

namespace qd::testing_window {

// The X server this test program draws on, started once per process; null when it could not
// start, with the reason in DisplayError().
VirtualDisplay* Display();
const std::string& DisplayError();

// A real window over an app of its own, on the private X server. The app is made first and
// goes last, after the runner and the window that draw it.
class WindowTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        if (!Display()) QD_NO_DISPLAY("no X server for windows: " << DisplayError());
    }

    // Opens the window and its runner; the screen size is the window's before a scene loads.
    void Open(int width = 1280, int height = 720) {
        WindowConfig config;
        config.width = width;
        config.height = height;
        config.vsync = false;
        std::string error;
        window = Window::Open(config, error);
        ASSERT_TRUE(window) << error;
        runner = std::make_unique<WindowRunner>(*app, *window);
        ASSERT_TRUE(runner->Initialize(error)) << error;
        inject = std::make_unique<InputInjector>(*window);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(runner->Step(kFrame));
    }
    std::shared_ptr<Texture> Capture() { return runner->StepAndCapture(kFrame); }

    // Screen pixels (bottom-left origin) to where the window system would report them.
    Vector2 WindowPoint(Vector2 screen) { return runner->Pointers().ToWindow(screen); }
    // The screen rect of the loaded scene's element `name`, and a mouse click in its middle.
    Rect RectOf(const std::string& name);
    void Click(const std::string& name);

    std::unique_ptr<App> app = std::make_unique<App>();
    std::unique_ptr<Window> window;
    std::unique_ptr<WindowRunner> runner;
    std::unique_ptr<InputInjector> inject;
};

// Average of a rect of a picture (bottom-left origin), clipped to the picture.
Color Mean(const Texture& picture, Rect area);
// Share of the rect's pixels for which `test` holds.
template <class Predicate>
float Share(const Texture& picture, Rect area, Predicate test) {
    int hits = 0;
    int all = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
            if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) continue;
            ++all;
            if (test(picture.GetPixel(x, y))) ++hits;
        }
    }
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}
float Luma(Color c);
bool Near(Color a, Color b, float tolerance = 0.06f);

}  // namespace qd::testing_window
