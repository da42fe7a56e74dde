#include "content/runner/QualityWarmUp.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "content/GameContent.h"
#include "content/map/MapBuilder.h"
#include "content/map/MapLoader.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GlRenderer.h"

namespace qd {

namespace {

using Clock = std::chrono::steady_clock;

// What a level's frames may cost: 1/60 s less what the game and the user interface take beside
// the scene.
constexpr double kFrameBudget = 1.0 / 60.0 - 0.001;
constexpr int kSettleFrames = 3;
constexpr double kMeasureSeconds = 0.5;
constexpr int kMostFrames = 40;
constexpr const char* kFirstMap = "Field";

// The first map, or any map when the content has none of that name.
std::optional<MapData> FirstMap(App& app) {
    const std::filesystem::path folder = RegisteredContentDir(app) / "maps";
    std::error_code ec;
    std::optional<MapData> any;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        try {
            MapData map = LoadMap(it->path());
            if (map.name == kFirstMap) return map;
            if (!any) any = std::move(map);
        } catch (const std::exception&) {
            // A map the game cannot read is refused when it registers the content; here it
            // only goes unmeasured.
        }
    }
    return any;
}

// Behind the first pad at a chase camera's height, looking across the flying range.
void PlaceCamera(Scene& scene, const MapObjects& world) {
    const Vector3 centre = world.rangeCentre ? world.rangeCentre->GetPosition() : Vector3{};
    const Vector3 pad = world.launchPads.empty() ? centre : world.launchPads[0]->GetPosition();
    Vector3 toward = centre - pad;
    toward.y = 0.0f;
    if (toward.SqrMagnitude() < 1.0f) toward = Vector3::Forward();
    toward = toward.Normalized();
    const Vector3 eye = pad - toward * 4.0f + Vector3{0.0f, 2.5f, 0.0f};
    GameObject& view = scene.CreateObject("Warm-up Camera");
    view.GetTransform().SetPositionAndRotation(eye, Quaternion::LookRotation(pad + toward * 30.0f - eye));
    view.AddComponent<Camera>();
}

// Seconds per frame of the scene at `quality`, drawn until the measure is long enough.
double SecondsPerFrame(GlRenderer& renderer, Scene& scene, RenderQuality quality, int width, int height,
                       const std::function<void()>& present) {
    RenderLook look = renderer.Look();
    look.quality = quality;
    renderer.SetLook(look);
    // The first frames of a level upload what it needs and wake the rasteriser's threads.
    for (int i = 0; i < kSettleFrames; ++i) {
        renderer.Render(scene, width, height);
        if (present) present();
    }
    GlRenderer::Finish();
    const auto start = Clock::now();
    int frames = 0;
    double seconds = 0.0;
    while (frames < kMostFrames && seconds < kMeasureSeconds) {
        renderer.Render(scene, width, height);
        if (present) present();
        GlRenderer::Finish();
        ++frames;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return seconds / frames;
}

}  // namespace

RenderQuality MeasureQuality(App& app, GlRenderer& renderer, int width, int height,
                             const std::function<void()>& present) {
    if (width <= 0 || height <= 0) return RenderQuality::Low;
    const std::optional<MapData> map = FirstMap(app);
    if (!map) return RenderQuality::Low;
    const RenderLook before = renderer.Look();
    RenderQuality found = RenderQuality::Low;
    {
        Scene scene(app, map->name);
        const MapObjects world = BuildMap(scene, *map);
        PlaceCamera(scene, world);
        scene.RunStarts();
        scene.RunUpdate();
        for (const RenderQuality level : {RenderQuality::High, RenderQuality::Medium}) {
            if (SecondsPerFrame(renderer, scene, level, width, height, present) <= kFrameBudget) {
                found = level;
                break;
            }
        }
    }
    renderer.SetLook(before);
    return found;
}

}  // namespace qd
