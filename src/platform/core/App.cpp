#include "platform/core/App.h"

#include "platform/core/Scene.h"
#include "platform/input/HeadlessInput.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/MemoryAnalytics.h"
#include "platform/services/StandInAdvertService.h"
#include "platform/store/Preferences.h"

namespace qd {

App::App(AppConfig config) : config_(std::move(config)), random_(config_.seed) {
    if (config_.profileDir.empty()) {
        preferences_ = Preferences::InMemory();
        analytics_ = std::make_unique<MemoryAnalytics>();
    } else {
        preferences_ = Preferences::OpenFile(config_.profileDir / Preferences::FileName);
        analytics_ = std::make_unique<JsonLinesAnalytics>(config_.profileDir / "analytics.jsonl");
    }
    input_ = std::make_unique<HeadlessInput>();
    adverts_ = std::make_unique<StandInAdvertService>(log_);
}

App::~App() {
    // The scene's components may still talk to the services while they are torn down.
    scene_.reset();
}

void App::SetInput(std::unique_ptr<InputDevice> input) { input_ = std::move(input); }
void App::SetAnalytics(std::unique_ptr<AnalyticsService> analytics) { analytics_ = std::move(analytics); }
void App::SetAdverts(std::unique_ptr<AdvertService> adverts) { adverts_ = std::move(adverts); }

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

const TemplateBuilder* App::FindTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

bool App::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        log_.Error("unknown scene: " + std::string(name));
        return false;
    }
    if (!scene_) {
        LoadSceneNow(std::string(name));
    } else {
        pendingScene_ = std::string(name);
    }
    return true;
}

void App::LoadSceneNow(const std::string& name) {
    scene_.reset();
    time_.MarkSceneLoad();
    scene_ = std::make_unique<Scene>(*this, name);
    const SceneBuilder builder = scenes_.find(name)->second;  // a copy: the builder may register more
    Scene::ConstructionScope scope(*scene_);
    builder(*scene_);
}

void App::RunFrame(float seconds) {
    time_.BeginFrame(seconds);
    input_->Poll();
    if (scene_) {
        Scene& scene = *scene_;
        scene.RunStarts();
        const int steps = time_.FixedStepsDue();
        for (int i = 0; i < steps; ++i) scene.RunFixedStep();
        scene.RunUpdate();
        scene.RunLateUpdate();
        if (afterLateUpdate_) afterLateUpdate_(scene);
        scene.FinishFrame();
    }
    if (pendingScene_) {
        const std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        LoadSceneNow(name);
    }
}

}  // namespace qd
