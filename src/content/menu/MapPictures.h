#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace qd {

class App;
class Scene;
struct Sprite;
class Texture;
struct MapData;

// The name the app keeps the pictures under.
inline constexpr std::string_view kMapPicturesName = "map pictures";

// Pictures of the maps for the menu, each an aerial view of the map drawn by the renderer from
// the map itself over the launch pads towards the middle of the flying range, with the first
// course open. A picture is drawn once and kept in a folder of the profile, so that later starts
// only read it back; a map whose file has changed since gets a new one. Without a renderer (the
// game without a window) only kept pictures show.
class MapPictures {
public:
    static constexpr int kWidth = 384;
    static constexpr int kHeight = 216;

    // Draws a scene's cameras, without its user interface, into a picture; null on failure.
    using Drawer = std::function<std::shared_ptr<Texture>(Scene&)>;

    // Where pictures are kept; none: each start draws them again.
    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    void SetDraw(Drawer draw) { draw_ = std::move(draw); }
    bool CanDraw() const { return static_cast<bool>(draw_); }
    // Whether a picture has been drawn in the app's current frame: one a frame keeps the menu
    // moving while the pictures come in.
    bool DrewInFrame(std::uint64_t frame) const { return lastDrawFrame_ == frame; }

    // A map the menu shows, with a fingerprint of its file.
    void Add(std::shared_ptr<const MapData> map, std::uint64_t fingerprint);

    // The map's picture when it is at hand or kept in the folder; null otherwise.
    std::shared_ptr<const Sprite> Find(const std::string& name);
    // Draws the map's picture now and keeps it; null without a renderer or for a map not added.
    std::shared_ptr<const Sprite> Draw(App& app, const std::string& name);

    // The file a map's picture is kept in.
    std::filesystem::path FileOf(const std::string& name) const;

private:
    struct Entry {
        std::shared_ptr<const MapData> map;
        std::uint64_t fingerprint = 0;
        std::shared_ptr<const Sprite> sprite;
        bool looked = false;  // the folder has been searched for it
    };

    void Keep(const std::string& name, const Texture& picture) const;

    std::filesystem::path folder_;
    Drawer draw_;
    std::uint64_t lastDrawFrame_ = ~std::uint64_t{0};
    std::map<std::string, Entry, std::less<>> maps_;
};

// The fingerprint of a file's bytes (FNV-1a); 0 for a file that cannot be read.
std::uint64_t FileFingerprint(const std::filesystem::path& file);

// `shot` cut to the middle 16:9 and shrunk by averaging to MapPictures' size.
std::shared_ptr<Texture> MapThumbnail(const Texture& shot);

}  // namespace qd
