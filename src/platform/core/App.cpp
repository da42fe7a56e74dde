/*
 * Drives the application one frame at a time. RunFrame goes through the frame phases, and each
 * phase does its built-in work on the services or the current scene before its hooks run. Scenes
 * are registered as builders under a name; the first one loaded is built at once, while a later
 * request waits for the Finish phase. Room connections use the configured server address or, when
 * that is empty, a local server started on first need.
 */
#include "platform/core/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Scene.h"
#include "platform/input/HeadlessInput.h"
#include "platform/net/LocalServer.h"
#include "platform/net/RoomClients.h"
#include "platform/net/RoomService.h"
#include "platform/services/MemoryAnalytics.h"
#include "platform/services/StandInAdvertService.h"
#include "platform/store/Preferences.h"

namespace qd {

// The switch has no default, so a compiler can warn when a new phase lacks a name; a value outside
// the enum gives "?".
std::string_view FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Events:
            return "events";
        case FramePhase::ServiceDispatch:
            return "service dispatch";
        case FramePhase::Starts:
            return "starts";
        case FramePhase::FixedSteps:
            return "fixed steps";
        case FramePhase::Update:
            return "update";
        case FramePhase::LateUpdate:
            return "late update";
        case FramePhase::ServiceSend:
            return "service send";
        case FramePhase::Audio:
            return "audio";
        case FramePhase::Drawing:
            return "drawing";
        case FramePhase::Finish:
            return "finish";
    }
    return "?";
}

AppServices::AppServices() = default;
AppServices::AppServices(AppServices&&) noexcept = default;
AppServices& AppServices::operator=(AppServices&&) noexcept = default;
AppServices::~AppServices() = default;

App::App(AppConfig config, AppServices services)
    : config_(std::move(config)),
      log_(services.log ? std::move(services.log) : std::make_shared<Log>()),
      random_(config_.seed),
      preferences_(services.preferences ? std::move(services.preferences) : Preferences::InMemory()),
      input_(services.input ? std::move(services.input) : std::make_unique<HeadlessInput>()),
      analytics_(services.analytics ? std::move(services.analytics) : std::make_unique<MemoryAnalytics>()),
      adverts_(services.adverts ? std::move(services.adverts) : std::make_unique<StandInAdvertService>(*log_)),
      audio_(std::make_unique<AudioSystem>(
          *log_, services.audio ? std::move(services.audio) : std::make_unique<NullAudioBackend>())),
      serviceSettings_(config_.serviceSettings),
      localServer_(std::move(services.localServer)),
      rooms_(services.rooms ? std::move(services.rooms) : MakeUnconnectedRoomClient()) {
    // The probe captures this object's address and asks afresh on each call, so the answer follows
    // later changes to the settings or the local server.
    device_.SetReachabilityProbe([this] { return RoomServerReachable(); });
    debugLines_.SetEnabled(config_.debugView);
}

App::~App() {
    // The scene's components may still talk to the services while they are torn down.
    scene_.reset();
}

bool App::ConnectToRooms() {
    // Works on a copy: writing the local address into serviceSettings_ would make it look like a
    // configured server to RoomServerReachable and to later calls.
    ServiceSettings settings = serviceSettings_;
    if (settings.serverAddress.empty()) {
        if (!localServer_ || localServerFailed_) return false;
        // The address is kept after the first successful start, so later connections reuse the
        // running server.
        if (localAddress_.empty()) {
            std::string error;
            localAddress_ = localServer_->Start(error);
            if (localAddress_.empty()) {
                // Remembered for good: later calls return false without another attempt, and the
                // local server no longer counts as reachable.
                localServerFailed_ = true;
                log_->Error("the local room server cannot start: " + error);
                return false;
            }
            log_->Debug("local room server on " + localAddress_);
        }
        settings.serverAddress = localAddress_;
    }
    return rooms_->Connect(settings);
}

bool App::RoomServerReachable() const {
    if (!serviceSettings_.serverAddress.empty()) return rooms_->ServerReachable(serviceSettings_.serverAddress);
    // A local server counts as reachable before it runs, since ConnectToRooms starts it when
    // needed.
    return localServer_ && !localServerFailed_;
}

void App::SetInput(std::unique_ptr<InputDevice> input) { input_ = std::move(input); }
void App::SetAnalytics(std::unique_ptr<AnalyticsService> analytics) { analytics_ = std::move(analytics); }
void App::SetAdverts(std::unique_ptr<AdvertService> adverts) { adverts_ = std::move(adverts); }

// Registering a name again replaces its builder.
void App::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool App::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::vector<std::string> App::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : scenes_) names.push_back(name);
    return names;
}

void App::RegisterTemplate(std::string name, TemplateBuilder builder) {
    templates_[std::move(name)] = std::move(builder);
}

// The pointer refers to the registered builder itself, so registering the same name again changes
// what it points to.
const TemplateBuilder* App::FindTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

// True means that the request was accepted, not that the scene is already built.
bool App::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        log_->Error("unknown scene: " + std::string(name));
        return false;
    }
    if (!scene_) {
        LoadSceneNow(std::string(name));
    } else {
        // The caller may belong to the running scene, which must not be destroyed beneath it. A
        // second request before Finish overwrites the first: after "a" and then "b", only "b" is
        // built.
        pendingScene_ = std::string(name);
    }
    return true;
}

// The name must be registered, since the lookup below is not checked. The old scene is destroyed
// before the new one is created, so the two do not overlap.
void App::LoadSceneNow(const std::string& name) {
    scene_.reset();
    time_.MarkSceneLoad();
    // scene_ is set before the builder runs, so a LoadScene call made by the builder is queued
    // instead of starting a nested load.
    scene_ = std::make_unique<Scene>(*this, name);
    const SceneBuilder builder = scenes_.find(name)->second;  // a copy: the builder may register more
    Scene::ConstructionScope scope(*scene_);
    builder(*scene_);
}

void App::KeptTypeMismatch(std::string_view name) const {
    // A string_view need not end in a zero, so its length is passed along with the pointer.
    std::fprintf(stderr, "quadrift: \"%.*s\" is kept with another type\n", static_cast<int>(name.size()), name.data());
    std::abort();
}

App::HookId App::AddHook(FramePhase phase, PhaseHook hook) {
    // Ids count upwards and are not reused after removal, so an old id cannot hit a newer hook.
    const HookId id = nextHook_++;
    hooks_[static_cast<std::size_t>(phase)].push_back(Hook{id, std::move(hook)});
    return id;
}

// An unknown id does nothing. The emptied entry is erased at the end of the next RunHooks for its
// phase.
void App::RemoveHook(HookId id) {
    // Only emptied here: a hook may remove itself or another while its phase runs.
    for (auto& phase : hooks_)
        for (Hook& hook : phase)
            if (hook.id == id) hook.run = nullptr;
}

void App::RunHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<std::size_t>(phase)];
    // By index and to the length at the start: a hook added now first runs next frame.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Skips hooks emptied earlier in this pass: if the first of three removes the second, the
        // third still runs and two entries remain.
        if (list[i].run) {
            PhaseHook run = list[i].run;  // a copy: the hook may add hooks and move the list
            // The scene is read for each hook and is null when none is loaded.
            run(scene_.get());
        }
    }
    // Erasing waits until the loop is over, because it shifts the entries that the loop reaches by
    // index.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Hook& h) { return !h.run; }), list.end());
}

void App::RunPhase(FramePhase phase) {
    Scene* scene = scene_.get();
    switch (phase) {
        // These two phases have no built-in work; whatever happens in them comes from hooks.
        case FramePhase::Events:
        case FramePhase::Drawing:
            break;
        case FramePhase::ServiceDispatch:
            rooms_->DispatchIncoming();
            break;
        case FramePhase::Starts:
            if (scene) scene->RunStarts();
            break;
        case FramePhase::FixedSteps:
            if (scene) {
                // The number of steps depends on the clock, so a frame may run none or several.
                const int steps = time_.FixedStepsDue();
                for (int i = 0; i < steps; ++i) scene->RunFixedStep();
            }
            break;
        case FramePhase::Update:
            if (scene) scene->RunUpdate();
            break;
        case FramePhase::LateUpdate:
            if (scene) scene->RunLateUpdate();
            break;
        case FramePhase::ServiceSend:
            rooms_->SendOutgoing();
            break;
        case FramePhase::Audio:
            if (scene) audio_->Update(*scene);
            break;
        case FramePhase::Finish:
            debugLines_.Clear();
            if (scene) scene->FinishFrame();
            if (pendingScene_) {
                // The request is taken out and cleared before the build, so one made by the new
                // scene's builder survives until the next Finish.
                const std::string name = std::move(*pendingScene_);
                pendingScene_.reset();
                LoadSceneNow(name);
            }
            break;
    }
    // Runs after the built-in work and does not use the local `scene`, which dangles after a scene
    // change; Finish hooks therefore receive the new scene.
    RunHooks(phase);
}

bool App::RunFrame(float seconds) {
    // Reset at the start, so a cancellation left from before does not stop this frame.
    frameCancelled_ = false;
    RunPhase(FramePhase::Events);
    // Cancelling takes effect only here, after the Events hooks. Such a frame neither advances the
    // clock nor polls the input.
    if (frameCancelled_) return false;
    time_.BeginFrame(seconds);
    input_->Poll();
    // Starts at 1 because the Events phase has already run above.
    for (std::size_t i = 1; i < kFramePhaseCount; ++i) RunPhase(kFramePhases[i]);
    return true;
}

}  // namespace qd
