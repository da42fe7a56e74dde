#include "content/menu/MapPictures.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "content/map/MapBuilder.h"
#include "content/map/MapData.h"
#include "content/screens/UiBuilder.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"

namespace qd {

namespace {

// Bumped whenever the view changes, so that kept pictures of an older view are drawn again.
constexpr std::uint64_t kViewVersion = 1;

std::string FileStem(const std::string& name) {
    std::string stem;
    for (unsigned char c : name) stem += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
    return stem;
}

// Above and behind the launch pads, looking over them towards the middle of the flying range:
// near enough that the haze leaves the ground its colours.
void PlaceCamera(Scene& scene, const MapObjects& world) {
    const Vector3 centre = world.rangeCentre ? world.rangeCentre->GetPosition() : Vector3{};
    const Vector3 pad = world.launchPads.empty() ? centre : world.launchPads[0]->GetPosition();
    Vector3 toward = centre - pad;
    toward.y = 0.0f;
    if (toward.SqrMagnitude() < 1.0f) toward = Vector3::Forward();
    toward = toward.Normalized();
    const float reach = std::min(110.0f, std::max(40.0f, (centre - pad).Magnitude()));
    const Vector3 eye = pad - toward * 30.0f + Vector3{0.0f, 45.0f, 0.0f};
    const Vector3 target = pad + toward * reach;
    GameObject& view = scene.CreateObject("Picture Camera");
    view.GetTransform().SetPositionAndRotation(eye, Quaternion::LookRotation(target - eye));
    view.AddComponent<Camera>().fieldOfView = 55.0f;
}

}  // namespace

void MapPictures::Add(std::shared_ptr<const MapData> map, std::uint64_t fingerprint) {
    const std::string name = map->name;
    maps_[name] = Entry{std::move(map), fingerprint ^ (kViewVersion * 0x9E3779B97F4A7C15ull), nullptr, false};
}

std::filesystem::path MapPictures::FileOf(const std::string& name) const {
    const auto it = maps_.find(name);
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(it == maps_.end() ? 0 : it->second.fingerprint));
    return folder_ / (FileStem(name) + "-" + hex + ".png");
}

std::shared_ptr<const Sprite> MapPictures::Find(const std::string& name) {
    auto it = maps_.find(name);
    if (it == maps_.end()) return nullptr;
    Entry& e = it->second;
    if (e.sprite || e.looked || folder_.empty()) return e.sprite;
    e.looked = true;
    std::error_code ec;
    const std::filesystem::path file = FileOf(name);
    if (!std::filesystem::exists(file, ec)) return nullptr;
    // A damaged file, or one of another size, is drawn again rather than shown; its size is
    // checked before it is decoded, and a picture of ours never needs more than a few times its
    // pixels' bytes.
    const Texture::PngLimits limits{kWidth, kHeight, std::size_t{4} * kWidth * kHeight + 4096};
    std::shared_ptr<Texture> picture = Texture::LoadPng(file, limits);
    if (picture && picture->Width() == kWidth && picture->Height() == kHeight)
        e.sprite = WholePicture("map picture", picture);
    return e.sprite;
}

std::shared_ptr<const Sprite> MapPictures::Draw(App& app, const std::string& name) {
    auto it = maps_.find(name);
    if (it == maps_.end() || !draw_) return nullptr;
    Entry& e = it->second;
    lastDrawFrame_ = app.GetTime().FrameCount();
    std::shared_ptr<Texture> shot;
    {
        // A scene of its own beside the app's, gone again once drawn.
        Scene scene(app, name);
        MapObjects world = BuildMap(scene, *e.map);
        if (!world.courses.empty()) world.courses[0]->SetActive(true);
        PlaceCamera(scene, world);
        // The placeholders become plants and the racing line finds its gates.
        scene.RunStarts();
        scene.RunUpdate();
        shot = draw_(scene);
    }
    // A window shrunk to nothing draws nothing: the next start tries again.
    if (!shot || shot->Width() < 1 || shot->Height() < 1) return nullptr;
    std::shared_ptr<Texture> thumbnail = MapThumbnail(*shot);
    // A window smaller than the picture gives a blurred one: good for now, not for keeps.
    if (shot->Width() >= kWidth && shot->Height() >= kHeight) Keep(name, *thumbnail);
    e.sprite = WholePicture("map picture", std::move(thumbnail));
    e.looked = true;
    return e.sprite;
}

void MapPictures::Keep(const std::string& name, const Texture& picture) const {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = FileOf(name);
    // Pictures of the map's earlier versions go.
    const std::string prefix = FileStem(name) + "-";
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& other = it->path();
        if (other != file && other.filename().string().rfind(prefix, 0) == 0 && other.extension() == ".png")
            stale.push_back(other);
    }
    for (const std::filesystem::path& old : stale) std::filesystem::remove(old, ec);
    // Written aside and moved into place, so that a run stopped halfway leaves no half picture.
    const std::filesystem::path part = file.string() + ".part";
    if (picture.SavePng(part))
        std::filesystem::rename(part, file, ec);
    else
        std::filesystem::remove(part, ec);
}

std::uint64_t FileFingerprint(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        hash ^= static_cast<unsigned char>(*it);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::shared_ptr<Texture> MapThumbnail(const Texture& shot) {
    constexpr int W = MapPictures::kWidth;
    constexpr int H = MapPictures::kHeight;
    int cw = shot.Width();
    int ch = cw * H / W;
    if (ch > shot.Height()) {
        ch = shot.Height();
        cw = ch * W / H;
    }
    const int x0 = (shot.Width() - cw) / 2;
    const int y0 = (shot.Height() - ch) / 2;
    std::vector<Color> pixels(static_cast<std::size_t>(W) * H);
    for (int j = 0; j < H; ++j) {
        const int sy0 = y0 + j * ch / H;
        const int sy1 = std::max(sy0 + 1, y0 + (j + 1) * ch / H);
        for (int i = 0; i < W; ++i) {
            const int sx0 = x0 + i * cw / W;
            const int sx1 = std::max(sx0 + 1, x0 + (i + 1) * cw / W);
            Color sum{0, 0, 0, 0};
            for (int y = sy0; y < sy1; ++y)
                for (int x = sx0; x < sx1; ++x) {
                    const Color c = shot.GetPixel(x, y);
                    sum = Color{sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
                }
            const float n = static_cast<float>((sy1 - sy0) * (sx1 - sx0));
            pixels[static_cast<std::size_t>(j) * W + static_cast<std::size_t>(i)] =
                Color{sum.r / n, sum.g / n, sum.b / n, 1.0f};
        }
    }
    auto picture = std::make_shared<Texture>(W, H);
    picture->SetPixels(std::move(pixels));
    picture->Apply();
    return picture;
}

}  // namespace qd
