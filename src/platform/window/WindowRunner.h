#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/App.h"
#include "platform/ui/draw/UiDrawer.h"
#include "platform/window/PointerRouter.h"

namespace qd {

class GlRenderer;
class Scene;
class SdlInput;
class Texture;
class Window;

// Drives an app in a window. It hooks into the app's frame: in the events phase the window's
// events (keys and gamepad to the app's input, mouse and touches to the scene's event system,
// typing to the text field that has the keyboard, resizes to the device's screen size); in the
// drawing phase the scene's cameras with its user interface on top, then the swap.
// The window's close button ends it, and so does the game asking to quit; Escape is a key like
// any other, for the game to read.
//
//   auto window = Window::Open(config, error);
//   WindowRunner runner(app, *window);
//   runner.Initialize(error);
//   app.LoadScene("Field");
//   runner.Run();
class WindowRunner {
public:
    // Milliseconds spent on the last frame.
    struct FrameTimes {
        double game = 0.0;       // the app's frame up to its drawing, sound included
        double drawing = 0.0;    // the scene, the user interface and the swap
        double interface = 0.0;  // the user interface alone
        double total = 0.0;
    };

    // Gives the app this window's input device and screen size at once, so a scene loaded
    // next is laid out for the window.
    WindowRunner(App& app, Window& window);
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;
    ~WindowRunner();

    // Starts drawing. False with the reason when it cannot start.
    bool Initialize(std::string& error);

    // One frame of `seconds` game time. False once the window has been asked to close (that
    // frame is not run).
    bool Step(float seconds);
    // The same, and the picture of the drawn frame (null once closed).
    std::shared_ptr<Texture> StepAndCapture(float seconds);
    // Draws the cameras of `scene`, which need not be the app's, without a user interface into
    // the back buffer at the window's size and returns the picture; the next frame drawn covers
    // it. Null before Initialize. For pictures of scenes the player does not fly, such as a
    // map's preview.
    std::shared_ptr<Texture> Picture(Scene& scene);
    // Frames in real time, each as long as the last one took, until the window closes or, when
    // `gameSeconds` is positive, that much game time has passed.
    void Run(double gameSeconds = 0.0);
    void RequestClose() { closeRequested_ = true; }
    bool CloseRequested() const { return closeRequested_ || app_.QuitRequested(); }

    SdlInput& Input() { return *input_; }
    PointerRouter& Pointers() { return pointers_; }
    UiDrawer& Ui() { return ui_; }
    GlRenderer& Renderer() { return *renderer_; }
    Window& GetWindow() { return window_; }
    const FrameTimes& LastFrame() const { return last_; }
    // Seconds from the process's launch to its first frame on screen; negative before that.
    double StartupSeconds() const { return startup_; }

private:
    void PumpEvents();
    // `typed` as InputField::PlayerType takes it, into the focused field of the scene.
    void Type(Scene* scene, const std::string& typed, bool endEdit);
    void ScreenChanged();
    void Draw(Scene* scene);
    void NoteFrameTimes();

    App& app_;
    Window& window_;
    SdlInput* input_ = nullptr;  // owned by the app
    PointerRouter pointers_;
    std::unique_ptr<GlRenderer> renderer_;
    UiDrawer ui_;
    App::HookId eventsHook_ = 0;
    App::HookId drawingHook_ = 0;
    Scene* lastScene_ = nullptr;
    // The shown scene is drawn side by side: the device's screen is one half.
    bool halves_ = false;
    bool closeRequested_ = false;
    bool initialized_ = false;
    // The frame being run: its length, when it began, and where its picture goes when asked.
    float frameSeconds_ = 0.0f;
    std::chrono::steady_clock::time_point frameStart_;
    std::shared_ptr<Texture>* capture_ = nullptr;
    double startup_ = -1.0;
    FrameTimes last_;
    // Running sums between two lines of the frame-time log.
    int loggedFrames_ = 0;
    double loggedGame_ = 0.0;
    double loggedDrawing_ = 0.0;
    double loggedTotal_ = 0.0;
    double loggedWorst_ = 0.0;
    double loggedSince_ = 0.0;
};

}  // namespace qd
