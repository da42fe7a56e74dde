#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/FramePhase.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputDevice.h"
#include "platform/input/VirtualAxisRegistry.h"
#include "platform/net/ServiceSettings.h"
#include "platform/render/DebugLines.h"

namespace qd {

class AdvertService;
class AnalyticsService;
class AudioBackend;
class AudioSystem;
class GameObject;
class LocalServer;
class Preferences;
class RoomService;
class Scene;

struct AppConfig {
    std::uint64_t seed = 1;
    // Developer conveniences that would be a trap for players (the key that clears every
    // preference among them).
    bool developerMode = false;
    // Web address of the store whose details page the rate prompt opens.
    std::string storeAddress = "https://play.quadrift.org";
    // Identifier the advert service is initialised with.
    std::string advertId = "quadrift-desktop";
    // Keeps the segments code draws in the debug view, for the window to show.
    bool debugView = false;
    // Where the room service is: the settings stored with the application. With no server
    // named, the app's local server is started when a connection is first asked for.
    ServiceSettings serviceSettings;
};

// The services an app works with, made by the program that creates it: the game hands in the
// player's profile store and sound card, a test its in-memory stand-ins. What is left empty the
// app fills with a stand-in that keeps everything in memory and touches no device: an empty
// store, a memory analytics sink, the stand-in advert service, silent sound, scripted input.
struct AppServices {
    AppServices();
    AppServices(AppServices&&) noexcept;
    AppServices& operator=(AppServices&&) noexcept;
    ~AppServices();

    // The engine log; shared so that a service made before the app can write into it.
    std::shared_ptr<Log> log;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<AdvertService> adverts;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<InputDevice> input;
    // The room service's client; empty: one on an in-process network with no server at all.
    std::unique_ptr<RoomService> rooms;
    // A room server inside this process, for settings that name none; empty: there is none.
    std::unique_ptr<LocalServer> localServer;
};

using SceneBuilder = std::function<void(Scene&)>;
using TemplateBuilder = std::function<GameObject&(Scene&)>;

// What outlives a scene: the clocks, the preferences, the input devices and virtual axes, the
// services, the random source, the scenes and templates the game registers, and the game's own
// long-lived state, kept by name. An app runs one frame at a time through the phases of
// FramePhase; drivers (a window, the headless runner) hook their work into those phases.
class App {
public:
    explicit App(AppConfig config = {}, AppServices services = {});
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Log& GetLog() { return *log_; }
    Random& GetRandom() { return random_; }
    Device& GetDevice() { return device_; }
    Preferences& GetPreferences() { return *preferences_; }
    InputDevice& GetInput() { return *input_; }
    void SetInput(std::unique_ptr<InputDevice> input);
    VirtualAxisRegistry& GetVirtualAxes() { return virtualAxes_; }
    AnalyticsService& GetAnalytics() { return *analytics_; }
    void SetAnalytics(std::unique_ptr<AnalyticsService> analytics);
    AdvertService& GetAdverts() { return *adverts_; }
    void SetAdverts(std::unique_ptr<AdvertService> adverts);
    AudioSystem& GetAudio() { return *audio_; }
    const AppConfig& GetConfig() const { return config_; }
    // The debug view's segments of this frame, forgotten in its Finish phase.
    DebugLines& GetDebugLines() { return debugLines_; }

    // The room service: its notifications and stream reads come in the ServiceDispatch phase,
    // its stream writes and sending go out in the ServiceSend phase.
    RoomService& GetRooms() { return *rooms_; }
    // The stored service settings; the region statistics screen moves their region.
    ServiceSettings& GetServiceSettings() { return serviceSettings_; }
    // Connects the room service with the stored settings. With no server named, the local server
    // is started first (once); false when there is none or it cannot start, or when the service
    // refuses (already connected).
    bool ConnectToRooms();
    // Whether the server the settings name can be reached now; the local server can whenever
    // it runs or can still be started. The device's internet-reachability report is this.
    bool RoomServerReachable() const;

    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    std::vector<std::string> SceneNames() const;
    void RegisterTemplate(std::string name, TemplateBuilder builder);
    const TemplateBuilder* FindTemplate(std::string_view name) const;

    // Replaces the current scene at the end of the frame (at once when there is none).
    // False for a scene nobody registered.
    bool LoadScene(std::string_view name);
    Scene* GetActiveScene() { return scene_.get(); }

    // One drawn frame of `seconds` unscaled frame time: every phase in order. False when a hook
    // of the Events phase cancelled the frame (a window that is closing), which then runs no
    // further phase.
    bool RunFrame(float seconds);

    // Work of a driver or a service, run at `phase` of every frame after the app's own work of
    // that phase, in the order added. The scene is null while none is loaded.
    using PhaseHook = std::function<void(Scene*)>;
    using HookId = std::uint64_t;
    HookId AddHook(FramePhase phase, PhaseHook hook);
    void RemoveHook(HookId id);
    // From an Events hook: the rest of this frame is not run.
    void CancelFrame() { frameCancelled_ = true; }
    // The game asks to end (the player chose to quit); the driver stops before the next frame.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Long-lived state of the game's own (a pacing counter, pictures made once), kept under a
    // name and made on first use. Asking for a name with another type than it was made with is
    // a programming error and stops the program.
    template <class T>
    T& Keep(std::string_view name) {
        auto it = kept_.find(name);
        if (it == kept_.end())
            it = kept_.emplace(std::string(name), Kept{std::type_index(typeid(T)), std::make_shared<T>()}).first;
        if (it->second.type != std::type_index(typeid(T))) KeptTypeMismatch(name);
        return *static_cast<T*>(it->second.value.get());
    }

private:
    struct Kept {
        std::type_index type;
        std::shared_ptr<void> value;
    };
    struct Hook {
        HookId id;
        PhaseHook run;
    };

    void LoadSceneNow(const std::string& name);
    void RunHooks(FramePhase phase);
    void RunPhase(FramePhase phase);
    [[noreturn]] void KeptTypeMismatch(std::string_view name) const;

    AppConfig config_;
    Time time_;
    std::shared_ptr<Log> log_;
    Random random_;
    Device device_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<InputDevice> input_;
    VirtualAxisRegistry virtualAxes_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<AdvertService> adverts_;
    std::unique_ptr<AudioSystem> audio_;
    ServiceSettings serviceSettings_;
    DebugLines debugLines_;
    // The local server goes after the client that talks to it.
    std::unique_ptr<LocalServer> localServer_;
    std::string localAddress_;
    bool localServerFailed_ = false;
    std::unique_ptr<RoomService> rooms_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::map<std::string, Kept, std::less<>> kept_;
    std::array<std::vector<Hook>, kFramePhaseCount> hooks_;
    HookId nextHook_ = 1;
    bool frameCancelled_ = false;
    bool quitRequested_ = false;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingScene_;
};

}  // namespace qd
