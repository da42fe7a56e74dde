#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/map/MapLoader.h"
#include "content/menu/MapPictureCard.h"
#include "content/menu/MapPictures.h"
#include "platform/render/Camera.h"
#include "platform/services/MemoryAnalytics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Texture.h"
#include "profile/PrefKeys.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"
#include "vr/VRSelectScript.h"

using namespace qd;
using qd::testing::GameFixture;
using qd::testing::TempFolder;

namespace {

const std::filesystem::path kContent = std::filesystem::path(QD_SOURCE_DIR) / "content";
const std::vector<std::string> kMaps = {"Canyon", "Field", "Forest", "Hills", "Lakes"};

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

// The real game's menu in an in-memory profile, its pictures drawn by a stand-in renderer that
// paints what it was given: sky above ground, and a count of the scenes it drew.
class Menu : public GameFixture {
protected:
    Menu() {
        auto memory = std::make_unique<MemoryAnalytics>();
        events = memory.get();
        app.SetAnalytics(std::move(memory));
    }
    MapPictures& pictures() { return app.Keep<MapPictures>(kMapPicturesName); }
    void DrawWithStandIn() {
        pictures().SetDraw([this](Scene& scene) {
            drawn.push_back(scene.GetName());
            // What the renderer would be asked to draw: the map and the picture's camera.
            EXPECT_NE(scene.Find("Terrain"), nullptr);
            EXPECT_NE(scene.FindComponent<Camera>(), nullptr);
            auto shot = std::make_shared<Texture>(800, 450);
            for (int y = 0; y < 450; ++y)
                for (int x = 0; x < 800; ++x)
                    shot->SetPixel(x, y, y > 225 ? Color{0.5f, 0.7f, 0.95f} : Color{0.3f, 0.55f, 0.2f});
            return shot;
        });
    }
    void OpenMenu() {
        Start("Menu");
        Frames(1);
    }
    // A player's click in the middle of an element.
    void ClickOn(const std::string& name) {
        GameObject* o = scene().Find(name);
        ASSERT_NE(o, nullptr) << name;
        const Rect r = o->GetComponent<RectTransform>()->GetScreenRect();
        scene().FindComponent<EventSystem>()->Click({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    }
    const std::string& SceneName() { return scene().GetName(); }
    bool Settled(const std::string& map) {
        return scene().Find(map + " Card")->GetComponent<MapPictureCard>()->Settled();
    }
    bool HasPicture(const std::string& map) {
        return scene().Find(map + " Picture")->GetComponent<Image>()->sprite != nullptr;
    }

    MemoryAnalytics* events = nullptr;
    std::vector<std::string> drawn;
};

}  // namespace

TEST_F(Menu, EveryMapOpensFromItsCardAndOnlyTheFirstIsReported) {
    OpenMenu();
    for (const std::string& map : kMaps) EXPECT_NE(scene().Find(map + " Card"), nullptr) << map;
    GameObject* panel = scene().Find("Loading Panel");
    EXPECT_FALSE(panel->IsActiveInHierarchy());

    // The panel is up in the frame of the click; the map takes over at its end.
    ClickOn("Forest Card");
    EXPECT_TRUE(panel->IsActiveInHierarchy());
    EXPECT_EQ(events->Count("Forest"), 1);
    EXPECT_EQ(prefs().GetInt(PrefKeys::SentFirstLocation), 0);
    EXPECT_TRUE(prefs().HasKey(PrefKeys::SentFirstLocation));
    Frames(1);
    EXPECT_EQ(SceneName(), "Forest");

    // Back through the flying screen's Menu button, which reports leaving the map.
    Frames(2);
    ClickOn("Menu Button");
    Frames(1);
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_EQ(events->Count("maps_found"), 1);
    Frames(1);
    ClickOn("Field Card");
    Frames(1);
    EXPECT_EQ(SceneName(), "Field");
    EXPECT_EQ(events->Count("Field"), 0) << "only the first map a profile opens is reported";
    EXPECT_EQ(events->Count("Forest"), 1);
}

TEST_F(Menu, TheMenuIsNoLocationAndItsPicturesWaitForARenderer) {
    OpenMenu();
    Frames(3);
    EXPECT_EQ(events->Count("LocationVisited"), 0);
    EXPECT_FALSE(prefs().HasKey("Menu"));
    // Without a renderer and without kept pictures the cards settle on their plain faces.
    for (const std::string& map : kMaps) {
        EXPECT_TRUE(Settled(map)) << map;
        EXPECT_FALSE(HasPicture(map)) << map;
        EXPECT_FALSE(scene().Find(map + " Ring")->IsActiveSelf()) << map;
    }
}

TEST_F(Menu, GazingWithThePointerFillsTheRingsOverTheLenses) {
    struct Screen {
        int width, height;
    };
    // Rings and lenses stay together whatever the window's shape.
    for (const Screen s : {Screen{1280, 720}, Screen{1920, 1080}, Screen{800, 800}}) {
        app.GetDevice().SetScreenSize(s.width, s.height);
        OpenMenu();
        const VRSelectScript& gaze = *scene().FindComponent<VRSelectScript>();
        auto pointAt = [&](const char* ring) {
            const Rect r = scene().Find(ring)->GetComponent<RectTransform>()->GetScreenRect();
            input->SetAxis("Pointer X", (r.x + r.width * 0.5f) / static_cast<float>(s.width) * 2.0f - 1.0f);
            input->SetAxis("Pointer Y", (r.y + r.height * 0.5f) / static_cast<float>(s.height) * 2.0f - 1.0f);
        };
        pointAt("circleLoad_left");
        Frames(60);
        EXPECT_NEAR(gaze.ButtonFill(), 0.5f, 0.02f) << s.width << "x" << s.height;
        pointAt("circleLoad_right");
        Frames(54);
        EXPECT_NEAR(gaze.ButtonFill(), 0.95f, 0.02f) << s.width << "x" << s.height;
        EXPECT_EQ(scene().Find("circleLoad_left")->GetComponent<Image>()->fillAmount, gaze.ButtonFill());
        EXPECT_EQ(scene().Find("circleLoad_right")->GetComponent<Image>()->fillAmount, gaze.ButtonFill());
        // Away to a map card: empty at once.
        input->SetAxis("Pointer Y", 0.5f);
        Frames(1);
        EXPECT_EQ(gaze.ButtonFill(), 0.0f);
        EXPECT_EQ(scene().Find("circleLoad_left")->GetComponent<Image>()->fillAmount, 0.0f);
        EXPECT_EQ(SceneName(), "Menu");
    }

    // Two seconds on the headset start the VR scene, which comes two seconds later.
    const Rect lens = scene().Find("circleLoad_right")->GetComponent<RectTransform>()->GetScreenRect();
    input->SetAxis("Pointer X", (lens.x + lens.width * 0.5f) / 800.0f * 2.0f - 1.0f);
    input->SetAxis("Pointer Y", (lens.y + lens.height * 0.5f) / 800.0f * 2.0f - 1.0f);
    Frames(121);
    input->SetAxis("Pointer Y", 0.5f);
    Frames(115);
    EXPECT_EQ(SceneName(), "Menu");
    Frames(10);
    EXPECT_EQ(SceneName(), "_Drone_VR");
}

TEST_F(Menu, PicturesAreDrawnOneAFrameKeptAndReadBack) {
    TempFolder folder("quadrift-pictures");
    pictures().SetFolder(folder.Path());
    DrawWithStandIn();
    OpenMenu();
    EXPECT_EQ(drawn.size(), 1u);
    Frames(1);
    EXPECT_EQ(drawn.size(), 2u);
    Frames(4);
    ASSERT_EQ(drawn, kMaps);
    for (const std::string& map : kMaps) {
        EXPECT_TRUE(HasPicture(map)) << map;
        EXPECT_FALSE(scene().Find(map + " Ring")->IsActiveSelf()) << map;
        const auto kept = Texture::LoadPng(pictures().FileOf(map));
        ASSERT_TRUE(kept) << map;
        EXPECT_EQ(kept->Width(), MapPictures::kWidth);
        EXPECT_EQ(kept->Height(), MapPictures::kHeight);
    }

    // The next start reads them back, drawing nothing, and shows them as drawn.
    App next;
    RegisterGame(next, kContent);
    MapPictures& again = next.Keep<MapPictures>(kMapPicturesName);
    again.SetFolder(folder.Path());
    for (const std::string& map : kMaps) {
        const auto sprite = again.Find(map);
        ASSERT_TRUE(sprite) << map;
        EXPECT_TRUE(Near(sprite->texture->GetPixel(10, 200), {0.5f, 0.7f, 0.95f})) << map;
        EXPECT_TRUE(Near(sprite->texture->GetPixel(10, 10), {0.3f, 0.55f, 0.2f})) << map;
    }
}

TEST_F(Menu, AChangedMapOrADamagedPictureIsDrawnAgain) {
    TempFolder folder("quadrift-pictures");
    pictures().SetFolder(folder.Path());
    DrawWithStandIn();
    OpenMenu();
    Frames(5);
    ASSERT_EQ(drawn.size(), kMaps.size());
    const std::filesystem::path oldField = pictures().FileOf("Field");

    App next;
    RegisterGame(next, kContent);
    MapPictures& again = next.Keep<MapPictures>(kMapPicturesName);
    again.SetFolder(folder.Path());
    int draws = 0;
    again.SetDraw([&](Scene&) {
        ++draws;
        return std::make_shared<Texture>(640, 360);
    });
    // Field's file has changed since; Lakes' picture has been damaged.
    again.Add(std::make_shared<const MapData>(LoadMap(kContent / "maps" / "field.json")), 12345);
    std::ofstream(again.FileOf("Lakes"), std::ios::trunc) << "not a picture";
    // Forest's is a small file whose header says 8000x8000: measured, never decoded.
    const unsigned char huge[] = {137, 80,   78,   71, 13, 10,   26,   10, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                  0,   0x1f, 0x40, 0,  0,  0x1f, 0x40, 8,  6, 0, 0, 0,  0,   0,   0,   0};
    std::ofstream(again.FileOf("Forest"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(huge), sizeof huge);
    EXPECT_EQ(again.Find("Field"), nullptr);
    EXPECT_EQ(again.Find("Lakes"), nullptr);
    EXPECT_EQ(again.Find("Forest"), nullptr);
    ASSERT_NE(again.Draw(next, "Forest"), nullptr) << "drawn again from the map";
    EXPECT_EQ(draws, 1);
    draws = 0;
    EXPECT_NE(again.Find("Canyon"), nullptr);
    ASSERT_NE(again.Draw(next, "Field"), nullptr);
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(std::filesystem::exists(again.FileOf("Field")));
    EXPECT_FALSE(std::filesystem::exists(oldField)) << "the old map's picture goes";
    EXPECT_EQ(again.Draw(next, "Nowhere"), nullptr);
    // A window shrunk to nothing gives no picture, and the kept one stays.
    again.SetDraw([](Scene&) { return std::make_shared<Texture>(0, 0); });
    EXPECT_EQ(again.Draw(next, "Hills"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(again.FileOf("Hills")));
}

TEST(MapThumbnail, TheMiddleOfAnyShotShrunkByAveraging) {
    // A square shot: the bands above and below the middle 16:9 are cut off.
    Texture shot(320, 320);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool band = y < 70 || y >= 250;
            shot.SetPixel(x, y, band ? Color{1, 0, 0} : ((x / 2 + y / 2) % 2 ? Color{0, 0, 1} : Color{0, 1, 0}));
        }
    const auto small = MapThumbnail(shot);
    ASSERT_EQ(small->Width(), MapPictures::kWidth);
    ASSERT_EQ(small->Height(), MapPictures::kHeight);
    for (int y : {0, 100, MapPictures::kHeight - 1})
        for (int x : {0, 190, MapPictures::kWidth - 1}) EXPECT_LT(small->GetPixel(x, y).r, 0.02f) << x << "," << y;
    // A small shot is stretched, not left short.
    Texture tiny(32, 18);
    const auto stretched = MapThumbnail(tiny);
    EXPECT_EQ(stretched->Width(), MapPictures::kWidth);
}

TEST_F(Menu, TheQuitButtonLeavesTheGame) {
    OpenMenu();
    EXPECT_FALSE(app.QuitRequested());
    ClickOn("Quit Button");
    EXPECT_TRUE(app.QuitRequested());
}

TEST_F(Menu, AnEscapePressLeavesTheGameButNotTheEscapeThatOpenedTheMenu) {
    // Still held from the flight whose pause menu led here.
    input->SetKey("escape", true);
    OpenMenu();
    Frames(2);
    EXPECT_FALSE(app.QuitRequested());
    input->SetKey("escape", false);
    Frames(1);
    EXPECT_FALSE(app.QuitRequested());
    input->SetKey("escape", true);
    Frames(1);
    EXPECT_TRUE(app.QuitRequested());
}
