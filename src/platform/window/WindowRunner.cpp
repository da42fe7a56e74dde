/*
 * Runs an app's frames in a window through two hooks on the app: the events hook stamps the
 * frame's start and empties SDL's queue, and the drawing hook clears, renders, copies the picture
 * out when asked, and swaps. Step and StepAndCapture leave the frame's length and capture target
 * in members, which Draw reads back when RunFrame reaches it; Run repeats Step with measured
 * times. Events are handled from construction on, but nothing is drawn until Initialize has
 * succeeded. A change of size or of side-by-side mode goes through ScreenChanged, which keeps the
 * pointers and the device's screen in step.
 */
#include "platform/window/WindowRunner.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Color.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Texture.h"
#include "platform/window/LaunchClock.h"
#include "platform/window/SdlInput.h"
#include "platform/window/Window.h"

namespace qd {

namespace {

using Clock = std::chrono::steady_clock;

// Behind everything, where no camera draws.
constexpr Color kSky{0.55f, 0.74f, 0.92f, 1.0f};
// A stall longer than this (a dragged window, a breakpoint) is simulated as this long.
constexpr float kLongestFrame = 0.25f;
constexpr double kLogEvery = 5.0;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The drawn frame as a picture.
std::shared_ptr<Texture> ReadFramebuffer(int width, int height) {
    const std::vector<std::uint8_t> bytes = GlRenderer::ReadPixels(width, height);
    std::vector<Color> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Four bytes a pixel are needed; a shorter read gives no picture, as the loop below would run
    // past its end.
    if (bytes.size() < pixels.size() * 4) return nullptr;
    // With 720 rows, picture row 0 comes from read row 719, and row 719 from read row 0.
    for (int row = 0; row < height; ++row) {
        // Read rows run from the top, a picture's from the bottom.
        const std::uint8_t* from =
            bytes.data() + static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(width) * 4;
        Color* to = pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x, from += 4) {
            // The window's alpha means nothing: the picture is opaque.
            to[x] = Color(from[0] / 255.0f, from[1] / 255.0f, from[2] / 255.0f, 1.0f);
        }
    }
    auto picture = std::make_shared<Texture>(width, height);
    picture->SetPixels(std::move(pixels));
    picture->Apply();
    return picture;
}

}  // namespace

WindowRunner::WindowRunner(App& app, Window& window)
    : app_(app), window_(window), renderer_(std::make_unique<GlRenderer>()) {
    auto input = std::make_unique<SdlInput>();
    // The plain pointer is taken before the move, which leaves `input` empty.
    input_ = input.get();
    app_.SetInput(std::move(input));
    ScreenChanged();
    // The start is stamped before the pump, so event handling counts as game time. Step tested for
    // closing before this frame began; a close found among these events is caught here.
    eventsHook_ = app_.AddHook(FramePhase::Events, [this](Scene*) {
        frameStart_ = Clock::now();
        PumpEvents();
        if (CloseRequested()) app_.CancelFrame();
    });
    drawingHook_ = app_.AddHook(FramePhase::Drawing, [this](Scene* scene) {
        if (initialized_) Draw(scene);
    });
}

// Both hooks hold `this`, so they must go before the runner does, and the app has to outlive it.
WindowRunner::~WindowRunner() {
    app_.RemoveHook(eventsHook_);
    app_.RemoveHook(drawingHook_);
}

// The flag is set last: if either part fails, the drawing hook stays idle. The interface can also
// start with a warning, which is logged and is no failure.
bool WindowRunner::Initialize(std::string& error) {
    if (std::string why; !renderer_->Initialize(why)) {
        error = "cannot draw the scene: " + why;
        return false;
    }
    std::string warning;
    if (!ui_.Initialize(warning)) {
        error = "cannot draw the user interface with this OpenGL context";
        return false;
    }
    if (!warning.empty()) app_.GetLog().Warning(warning);
    initialized_ = true;
    return true;
}

// The floor of 1 keeps a window with an empty framebuffer from passing on a zero size. Halving
// rounds down: 1281 pixels give 640, and a width of 1 would give 0 without the second floor.
void WindowRunner::ScreenChanged() {
    window_.RefreshSize();
    const int w = std::max(1, window_.FramebufferWidth());
    const int h = std::max(1, window_.FramebufferHeight());
    pointers_.SetSizes(window_.Width(), window_.Height(), w, h);
    pointers_.SetHalves(halves_);
    // A scene drawn side by side lays its user interface out for one half.
    app_.GetDevice().SetScreenSize(halves_ ? std::max(1, w / 2) : w, h);
}

void WindowRunner::PumpEvents() {
    Scene* scene = app_.GetActiveScene();
    if (scene != lastScene_) {
        // The pointers held belonged to the scene that is gone.
        pointers_.ReleaseAll(nullptr);
        lastScene_ = scene;
    }
    // Settled before polling, so this frame's pointer events already meet the new layout. halves_
    // is set first because ScreenChanged reads it.
    if (const bool halves = scene && scene->SideBySide(); halves != halves_) {
        halves_ = halves;
        ScreenChanged();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_KEYDOWN:
                // SDL sends no text event for backspace or return, so both are picked up as key
                // presses.
                if (event.key.keysym.sym == SDLK_BACKSPACE) Type(scene, "\b", false);
                if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) Type(scene, "", true);
                break;
            case SDL_TEXTINPUT:
                Type(scene, event.text.text, false);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                // One resize can bring several of these. ScreenChanged reads the current sizes,
                // not the event's, so repeats come to the same result.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESIZED ||
                    event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                    ScreenChanged();
                break;
            default:
                break;
        }
        // Events already handled above are passed on too, so a key typed into a field also reaches
        // the game's input.
        input_->HandleEvent(event);
        pointers_.HandleEvent(event, scene);
    }
}

// Walks the roots in order and stops at the first focused field, so one keystroke never lands in
// two. Without a scene or a focused field it is dropped.
void WindowRunner::Type(Scene* scene, const std::string& typed, bool endEdit) {
    if (!scene) return;
    for (GameObject* root : scene->Roots()) {
        for (InputField* field : root->GetComponentsInChildren<InputField>()) {
            if (!field->IsFocused()) continue;
            if (endEdit) {
                field->PlayerEndEdit();
            } else {
                field->PlayerType(typed);
            }
            return;
        }
    }
}

bool WindowRunner::Step(float seconds) {
    if (CloseRequested()) return false;
    frameSeconds_ = seconds;
    // A plain step has no picture target, so Draw skips the slow read-back.
    capture_ = nullptr;
    return app_.RunFrame(seconds);
}

std::shared_ptr<Texture> WindowRunner::StepAndCapture(float seconds) {
    if (CloseRequested()) return nullptr;
    std::shared_ptr<Texture> picture;
    frameSeconds_ = seconds;
    capture_ = &picture;
    const bool ran = app_.RunFrame(seconds);
    // The target is a local variable; left set, it would dangle once this returns.
    capture_ = nullptr;
    return ran ? picture : nullptr;
}

std::shared_ptr<Texture> WindowRunner::Picture(Scene& scene) {
    if (!initialized_) return nullptr;
    const int w = window_.FramebufferWidth();
    const int h = window_.FramebufferHeight();
    glViewport(0, 0, w, h);
    glClearColor(kSky.r, kSky.g, kSky.b, kSky.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    renderer_->Render(scene, w, h);
    // No swap follows, so the window goes on showing its last frame.
    return ReadFramebuffer(w, h);
}

void WindowRunner::Run(double gameSeconds) {
    // The first frame has no predecessor to measure, so it counts as a sixtieth of a second.
    float seconds = 1.0f / 60.0f;
    auto previous = Clock::now();
    while (gameSeconds <= 0.0 || app_.GetTime().TimeSinceStart() < gameSeconds) {
        if (!Step(seconds)) break;
        const auto now = Clock::now();
        // After a 2 s stall the next frame gets 0.25 s. The rest is dropped, not caught up, since
        // `previous` moves on to `now`.
        seconds =
            std::clamp(static_cast<float>(std::chrono::duration<double>(now - previous).count()), 0.0f, kLongestFrame);
        previous = now;
    }
}

void WindowRunner::Draw(Scene* scene) {
    const auto played = Clock::now();
    const float seconds = frameSeconds_;

    const int w = window_.FramebufferWidth();
    const int h = window_.FramebufferHeight();
    glViewport(0, 0, w, h);
    glClearColor(kSky.r, kSky.g, kSky.b, kSky.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Both start equal, so a frame without a scene reports 0 ms for the interface; it is still
    // cleared and swapped.
    auto interfaceStart = Clock::now();
    auto interfaceEnd = interfaceStart;
    if (scene) {
        renderer_->Render(*scene, w, h);
        interfaceStart = Clock::now();
        ui_.Draw(*scene, w, h, seconds);
        interfaceEnd = Clock::now();
    }
    // Read before the swap, after which the back buffer's contents are undefined.
    if (capture_) *capture_ = ReadFramebuffer(w, h);
    window_.Swap();
    // Any wait for vsync inside Swap therefore counts as drawing.
    const auto shown = Clock::now();

    // Negative until the first drawn frame, so this runs once.
    if (startup_ < 0.0) {
        startup_ = LaunchClock::SecondsSinceLaunch();
        if (app_.GetLog().HasSinks()) {
            char line[96];
            std::snprintf(line, sizeof line, "start-up: %.0f ms from launch to the first frame on screen",
                          startup_ * 1000.0);
            app_.GetLog().Debug(line);
        }
    }
    // Game and drawing meet at `played` and add up to the total: 4 ms and 12 ms make 16. The
    // interface's time is already within drawing.
    last_.game = Milliseconds(frameStart_, played);
    last_.drawing = Milliseconds(played, shown);
    last_.interface = Milliseconds(interfaceStart, interfaceEnd);
    last_.total = Milliseconds(frameStart_, shown);
    NoteFrameTimes();
}

void WindowRunner::NoteFrameTimes() {
    if (!app_.GetLog().HasSinks()) return;
    ++loggedFrames_;
    loggedGame_ += last_.game;
    loggedDrawing_ += last_.drawing;
    loggedTotal_ += last_.total;
    loggedWorst_ = std::max(loggedWorst_, last_.total);
    const double now = LaunchClock::SecondsSinceLaunch();
    // The first call only opens the period: the difference is then 0 and it returns below.
    if (loggedSince_ <= 0.0) loggedSince_ = now;
    if (now - loggedSince_ < kLogEvery) return;
    // At least 1, as this call has counted its own frame. 300 frames totalling 5000 ms give a mean
    // of 16.67 ms.
    const double n = loggedFrames_;
    char line[160];
    std::snprintf(line, sizeof line, "frames: %d in %.1f s, mean %.2f ms (game %.2f, drawing %.2f), slowest %.2f ms",
                  loggedFrames_, now - loggedSince_, loggedTotal_ / n, loggedGame_ / n, loggedDrawing_ / n,
                  loggedWorst_);
    app_.GetLog().Debug(line);
    loggedFrames_ = 0;
    loggedGame_ = loggedDrawing_ = loggedTotal_ = loggedWorst_ = 0.0;
    loggedSince_ = now;
}

}  // namespace qd
