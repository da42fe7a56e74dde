#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputDevice.h"
#include "platform/input/VirtualAxisRegistry.h"

namespace qd {

class AdvertService;
class AnalyticsService;
class GameObject;
class Preferences;
class Scene;

struct AppConfig {
    // Folder of the player's profile (preferences, analytics). Empty: nothing is written to
    // disk, which is what tests want.
    std::filesystem::path profileDir;
    std::uint64_t seed = 1;
    // Developer conveniences that would be a trap for players (the key that clears every
    // preference among them).
    bool developerMode = false;
    // Web address of the store whose details page the rate prompt opens.
    std::string storeAddress = "https://play.quadrift.org";
    // Identifier the advert service is initialised with.
    std::string advertId = "quadrift-desktop";
};

using SceneBuilder = std::function<void(Scene&)>;
using TemplateBuilder = std::function<GameObject&(Scene&)>;

// What outlives a scene: the clocks, the preferences, the input devices and virtual axes, the
// services, the random source, and the scenes and templates the game registers.
class App {
public:
    explicit App(AppConfig config = {});
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Log& GetLog() { return log_; }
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
    const AppConfig& GetConfig() const { return config_; }

    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    std::vector<std::string> SceneNames() const;
    void RegisterTemplate(std::string name, TemplateBuilder builder);
    const TemplateBuilder* FindTemplate(std::string_view name) const;

    // Replaces the current scene at the end of the frame (at once when there is none).
    // False for a scene nobody registered.
    bool LoadScene(std::string_view name);
    Scene* GetActiveScene() { return scene_.get(); }

    // One drawn frame of `seconds` unscaled frame time.
    void RunFrame(float seconds);
    // Hooks for the platform's later frame phases (service traffic, drawing).
    void SetAfterLateUpdate(std::function<void(Scene&)> hook) { afterLateUpdate_ = std::move(hook); }

    // Application-wide state of the game's own (one object per type, made on first use).
    template <class T>
    T& Global() {
        auto& slot = globals_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    void LoadSceneNow(const std::string& name);

    AppConfig config_;
    Time time_;
    Log log_;
    Random random_;
    Device device_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<InputDevice> input_;
    VirtualAxisRegistry virtualAxes_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<AdvertService> adverts_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> globals_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingScene_;
    std::function<void(Scene&)> afterLateUpdate_;
};

}  // namespace qd
