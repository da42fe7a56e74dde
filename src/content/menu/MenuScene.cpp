#include "content/menu/MenuScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/DiscPicture.h"
#include "content/StringTables.h"
#include "content/menu/MapPictureCard.h"
#include "content/screens/UiBuilder.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "ui/IgnoreUiRaycastWhenInactive.h"
#include "ui/LoadingCircle.h"
#include "ui/MapOpener.h"
#include "ui/MenuQuit.h"
#include "vr/PointerGaze.h"
#include "vr/VRSelectScript.h"

namespace qd {

namespace {

// The menu's camera looks along +z from the origin; its vertical field of view and the canvas,
// which scales with the screen's height alone, keep the headset and the rings over its lenses
// together on any screen.
constexpr float kFieldOfView = 50.0f;
// OnCanvas measures in these units, so this must agree with the height the canvas scales to.
constexpr float kCanvasHeight = 720.0f;
const Vector3 kHeadset{0.0f, -1.75f, 6.0f};
const Vector3 kHeadsetSize{1.6f, 0.8f, 0.5f};
constexpr float kLensSpacing = 0.7f;  // metres between the lenses' middles
constexpr float kLensSize = 0.45f;

constexpr float kCardWidth = 250.0f;
constexpr float kCardGap = 20.0f;
constexpr float kCardsTop = 140.0f;
const Color kRingColour{0.35f, 0.85f, 1.0f, 1.0f};
// The card's plain face; MapPictureCard replaces it with white when it sets a picture, so that the
// picture is not tinted.
const Color kNoPicture{0.16f, 0.2f, 0.26f, 1.0f};

// Held by the app under a name, so the ring sprite is shared by the lens rings, the cards and the
// loading panel.
struct MenuPictures {
    std::shared_ptr<const Sprite> ring = WholePicture("ring", MakeDiscPicture(128, 0.78f));
};

// Canvas units from the screen's middle of a point the menu camera sees.
Vector2 OnCanvas(Vector3 p) {
    // Half the canvas height over the tangent of half the field of view: 360 / tan 25° is about
    // 772 units for each metre at a distance of 1. The point must lie in front of the camera, as
    // its z is the divisor.
    const float perUnit = kCanvasHeight * 0.5f / std::tan(kFieldOfView * 0.5f * Numeric::Deg2Rad);
    return {p.x / p.z * perUnit, p.y / p.z * perUnit};
}

// A length seen from straight ahead: a lens 0.45 wide at distance 5.75 covers about 60 units.
float CanvasSize(float metres, float distance) { return OnCanvas({metres, 0.0f, distance}).x; }

Image& Ring(UiBuilder& ui, GameObject& parent, const char* name, Vector2 at, float size, const MenuPictures& pictures) {
    GameObject& o = ui.Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {size, size});
    Image& ring = ui.Panel(o, kRingColour);
    ring.sprite = pictures.ring;
    // The ring lies over the headset and must not catch the pointer in its place.
    ring.raycastTarget = false;
    ring.filled = true;
    ring.fillMethod = FillMethod::Radial360;
    // Starts empty; the gaze script is given the ring to work with below.
    ring.fillAmount = 0.0f;
    return ring;
}

void BuildHeadset(Scene& scene, GameObject& gaze, UiBuilder& ui, GameObject& canvas, const MenuPictures& pictures) {
    GameObject& headset = scene.CreateObject("VR Button");
    headset.SetTag(std::string(VRSelectScript::kButtonTag));
    headset.GetTransform().SetPosition(kHeadset);
    headset.GetTransform().SetLocalScale(kHeadsetSize);
    headset.AddComponent<BoxCollider>();
    auto& body = headset.AddComponent<MeshRenderer>();
    body.mesh = "cube";
    body.materials = {Material{{0.14f, 0.15f, 0.19f}, "headset"}};
    const float front = kHeadset.z - kHeadsetSize.z * 0.5f;
    auto& select = gaze.AddComponent<VRSelectScript>();
    for (int side = 0; side < 2; ++side) {
        const float x = (side == 0 ? -0.5f : 0.5f) * kLensSpacing;
        GameObject& lens = scene.CreateObject(side == 0 ? "Lens Left" : "Lens Right", &headset.GetTransform());
        lens.GetTransform().SetPosition({x, kHeadset.y, front});
        lens.GetTransform().SetLocalScale(Vector3::Scale(
            {kLensSize, kLensSize, 0.1f}, {1.0f / kHeadsetSize.x, 1.0f / kHeadsetSize.y, 1.0f / kHeadsetSize.z}));
        auto& glass = lens.AddComponent<MeshRenderer>();
        glass.mesh = "sphere";
        glass.materials = {Material{{0.05f, 0.07f, 0.1f}, "lens"}};
        // Each eye's ring over its lens, as a viewer shows one ring to each eye.
        Image& ring = Ring(ui, canvas, side == 0 ? "circleLoad_left" : "circleLoad_right",
                           OnCanvas({x, kHeadset.y, front}), CanvasSize(kLensSize, front) * 1.3f, pictures);
        (side == 0 ? select.circleLoad_left : select.circleLoad_right) = ring;
    }
    const Vector2 below = OnCanvas({0.0f, kHeadset.y - kHeadsetSize.y * 0.5f, front});
    ui.Translated(ui.Element("VR Caption", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, below.y - 26}, {700, 36}),
                  Str::VrGaze, 20);
}

void BuildCards(UiBuilder& ui, GameObject& canvas, const std::vector<std::string>& maps, MapOpener& loader,
                const MenuPictures& pictures) {
    const int count = static_cast<int>(maps.size());
    const int perRow = std::max(3, (count + 1) / 2);
    const float width = std::min(kCardWidth, 1200.0f / static_cast<float>(perRow) - kCardGap);
    const float pictureHeight = (width - 12.0f) * 9.0f / 16.0f;
    const float height = pictureHeight + 42.0f;
    const Ref<MapOpener> open(loader);
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow;
        const int inRow = std::min(perRow, count - row * perRow);
        const float x = (static_cast<float>(i % perRow) - 0.5f * static_cast<float>(inRow - 1)) * (width + kCardGap);
        const float y = -(kCardsTop + static_cast<float>(row) * (height + 14.0f));
        const std::string& name = maps[static_cast<std::size_t>(i)];
        GameObject& card = ui.Element(name + " Card", canvas, {0.5f, 1}, {0.5f, 1}, {x, y}, {width, height}, {0.5f, 1});
        ui.ButtonWith(card, [open, name] {
            if (open) open->OpenLocation(name);
        });
        card.AddComponent<IgnoreUiRaycastWhenInactive>();
        GameObject& face = ui.Element(name + " Picture", card, {0.5f, 1}, {0.5f, 1}, {0, -6},
                                      {width - 12.0f, pictureHeight}, {0.5f, 1});
        Image& picture = ui.Panel(face, kNoPicture);
        picture.raycastTarget = false;
        ui.Label(ui.Element(name + " Name", card, {0, 0}, {1, 0}, {0, 4}, {0, 30}, {0.5f, 0}), name, 22);
        GameObject& ring = ui.Element(name + " Ring", face, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {48, 48});
        Image& ringImage = ui.Panel(ring, kRingColour);
        ringImage.sprite = pictures.ring;
        ringImage.raycastTarget = false;
        ring.AddComponent<LoadingCircle>();
        auto& maker = card.AddComponent<MapPictureCard>();
        maker.mapName = name;
        maker.picture = picture;
        maker.ring = ring;
    }
}

// Shown over everything while the chosen map loads.
GameObject& BuildLoadingPanel(UiBuilder& ui, GameObject& canvas, const MenuPictures& pictures) {
    GameObject& panel = ui.Screen("Loading Panel", canvas, false);
    ui.Panel(panel, {0.05f, 0.07f, 0.1f, 0.97f});
    GameObject& ring = ui.Element("Loading Ring", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {96, 96});
    ui.Panel(ring, kRingColour).sprite = pictures.ring;
    ring.AddComponent<LoadingCircle>();
    ui.Translated(ui.Element("Loading Text", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -50}, {600, 50}), Str::Loading, 30);
    return panel;
}

}  // namespace

void BuildMenuScene(Scene& scene, const std::vector<std::string>& maps, const StringTables& strings) {
    const MenuPictures& pictures = scene.GetApp().Keep<MenuPictures>("menu pictures");
    scene.CreateObject("EventSystem").AddComponent<EventSystem>();
    GameObject& view = scene.CreateObject("Menu Camera");
    auto& camera = view.AddComponent<Camera>();
    camera.fieldOfView = kFieldOfView;
    // The head's gaze: the mouse pointer, through the camera's picture.
    GameObject& gaze = scene.CreateObject("Gaze", &view.GetTransform());
    auto& pointer = gaze.AddComponent<PointerGaze>();
    pointer.mode = PointerGaze::Mode::Aim;
    pointer.view = camera;

    GameObject& canvasObject = scene.CreateObject("Canvas");
    UiBuilder ui(scene, strings);
    Scene::ConstructionScope layout(scene);
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.matchWidthOrHeight = 1.0f;
    canvasObject.AddComponent<RectTransform>().SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& title = ui.Label(ui.Element("Title", canvasObject, {0.5f, 1}, {0.5f, 1}, {0, -24}, {800, 64}, {0.5f, 1}),
                           "Quadrift", 56);
    title.fontStyle = FontStyle::Bold;
    ui.Translated(ui.Element("Choose", canvasObject, {0.5f, 1}, {0.5f, 1}, {0, -90}, {800, 36}, {0.5f, 1}),
                  Str::ChooseMap, 26);
    auto& loader = canvasObject.AddComponent<MapOpener>();
    BuildCards(ui, canvasObject, maps, loader, pictures);
    BuildHeadset(scene, gaze, ui, canvasObject, pictures);
    auto& quit = canvasObject.AddComponent<MenuQuit>();
    GameObject& quitButton = ui.Anchored("Quit Button", canvasObject, {1, 1}, {-20, -20}, {160, 48});
    ui.ButtonWith(quitButton, [leave = Ref<MenuQuit>(quit)] {
        if (leave) leave->Quit();
    });
    ui.Caption(quitButton, Str::Quit, 22);
    loader.Panel = BuildLoadingPanel(ui, canvasObject, pictures);
}

}  // namespace qd
