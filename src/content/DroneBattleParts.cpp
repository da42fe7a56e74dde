#include "content/DroneBattleParts.h"

#include <memory>

#include "battle/DroneNetwork.h"
#include "battle/DroneUtility.h"
#include "battle/FloatingPlayerUI.h"
#include "battle/NetworkView.h"
#include "battle/combat/Paintball.h"
#include "battle/combat/Shooting.h"
#include "battle/combat/ShootingParticleSystem.h"
#include "battle/combat/Weapon.h"
#include "content/DiscPicture.h"
#include "content/screens/UiBuilder.h"
#include "flight/DroneController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldCanvas.h"
#include "platform/ui/WorldRect.h"

namespace qd {

namespace {

constexpr Color kGunMetal{0.2f, 0.21f, 0.23f};
constexpr Color kHopper{0.92f, 0.78f, 0.15f};
// The display's elements are laid out in centimetres at its own size.
constexpr float kDisplayUnit = 0.01f;

// The aim marker's ring, made once per application.
struct AimPicture {
    std::shared_ptr<const Sprite> ring = WholePicture("aim ring", MakeDiscPicture(128, 0.78f));
};

GameObject& Part(Scene& scene, GameObject& parent, const char* name, Vector3 at) {
    GameObject& o = scene.CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(at);
    return o;
}

void Model(GameObject& o, const char* mesh, Color colour, Vector3 scale) {
    auto& renderer = o.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.GetMaterial().color = colour;
    o.GetTransform().SetLocalScale(scale);
}

GameObject& Element(Scene& scene, GameObject& parent, const char* name, Vector2 at, Vector2 size,
                    Vector2 pivot = {0.5f, 0.5f}) {
    GameObject& o = scene.CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
    auto& rect = o.AddComponent<WorldRect>();
    rect.size = size;
    rect.pivot = pivot;
    return o;
}

Image& Picture(GameObject& o, Color colour) {
    auto& image = o.AddComponent<Image>();
    image.color = colour;
    image.raycastTarget = false;
    return image;
}

// The gun under the nose: a mount fixed to the frame, the gun object (off until the drone has a
// team), the joint that turns, its barrel and hopper, and the muzzle at the barrel's end. The
// mount hangs far enough out that the muzzle, wherever the joint turns it, stays clear of the
// frame's own box (a shot must leave its drone before it can hit anything), and low enough to
// keep out of the on-board camera's view.
void BuildGun(Scene& scene, GameObject& root, Shooting& shooting, const DroneWeaponValues& v, float unit) {
    GameObject& holder = Part(scene, root, "WeaponHolder", v.mount * unit);
    shooting.WeaponHolder = holder;
    GameObject& gun = Part(scene, holder, "Weapon", {});
    auto& weapon = gun.AddComponent<Weapon>();
    weapon.firePeriod = v.firePeriod;
    weapon.damage = v.damage;
    weapon.accuracy = v.accuracy;
    weapon.range = v.range;
    weapon.rotationFreedom = v.rotationFreedom;
    auto& sound = gun.AddComponent<AudioSource>();
    sound.clip = v.clip;
    sound.spatialBlend = 1.0f;
    sound.volume = 0.6f;
    weapon.audioSource = sound;
    auto& flash = gun.AddComponent<ShootingParticleSystem>();
    shooting.weapon = weapon;

    GameObject& joint = Part(scene, gun, "Turret", {});
    weapon.rotationJoint = joint;
    GameObject& barrel = Part(scene, joint, "Barrel", Vector3{0.0f, 0.0f, 0.02f} * unit);
    barrel.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    Model(barrel, "cylinder", kGunMetal, Vector3{0.014f, 0.04f, 0.014f} * unit);
    GameObject& hopper = Part(scene, joint, "Hopper", Vector3{0.0f, 0.012f, -0.004f} * unit);
    Model(hopper, "sphere", kHopper, Vector3{0.026f, 0.022f, 0.03f} * unit);
    GameObject& muzzle = Part(scene, joint, "Muzzle", Vector3{0.0f, 0.0f, 0.042f} * unit);
    weapon.emitter = muzzle;
    auto& particles = muzzle.AddComponent<ParticleSystem>();
    particles.effect = "sparks";
    flash.particleSystem = particles;
    gun.SetActive(false);
}

// The display over the drone for the other pilots: turned to the camera and sized by its
// distance. Its content is laid out in centimetres: the aim ring around the drone, the health
// bar and the nickname above it.
FloatingPlayerUI& BuildDisplay(Scene& scene, GameObject& root, DroneNetwork& network, const DroneWeaponValues& v,
                               float unit) {
    GameObject& holder = Part(scene, root, "FloatingPlayerUIHolder", {});
    GameObject& displayObject = Part(scene, holder, "FloatingPlayerUI", {});
    displayObject.AddComponent<WorldCanvas>();
    auto& display = displayObject.AddComponent<FloatingPlayerUI>();
    display.droneNetwork = network;
    display.minSize = v.displayMinSize;
    display.focusDistance = v.displayFocusDistance;
    GameObject& content = Part(scene, displayObject, "Content", {});
    // The holder undoes the drone's size and the drone's root its model scale: one unit here is
    // kDisplayUnit metres at the display's own size.
    content.GetTransform().SetLocalScale(Vector3::One() * (kDisplayUnit * unit));

    GameObject& aim = Element(scene, content, "Aim", {0, 0}, {90, 90});
    Picture(aim, Color::White()).sprite = scene.GetApp().Keep<AimPicture>("aim ring picture").ring;
    aim.SetActive(false);
    display.Aim = aim;
    Picture(Element(scene, content, "HealthBarBack", {0, 58}, {208, 26}), {0.0f, 0.0f, 0.0f, 0.55f});
    GameObject& bar = Element(scene, content, "HealthBar", {-100, 58}, {200, 18}, {0.0f, 0.5f});
    Picture(bar, Color::White());
    display.HealthBar = bar;
    GameObject& name = Element(scene, content, "Nickname", {0, 100}, {600, 60});
    auto& text = name.AddComponent<Text>();
    text.fontSize = 52;
    text.fontStyle = FontStyle::Bold;
    text.raycastTarget = false;
    display.Nickname = text;
    displayObject.SetActive(false);
    return display;
}

}  // namespace

void AddBattleParts(Scene& scene, GameObject& root, DroneController& dc, const DroneWeaponValues& v, float unit) {
    auto& network = *root.GetComponent<DroneNetwork>();
    network.m_SynchronizePosition = true;
    network.m_SynchronizeRotation = true;
    network.m_SynchronizeScale = false;
    auto& view = root.AddComponent<NetworkView>();
    view.observed = Ref<Component>(network);
    auto& shooting = root.AddComponent<Shooting>();
    network.shooting = shooting;
    // Around the frame and everything on it; the battle colours it by team.
    auto& outline = root.AddComponent<Outline>();
    outline.outlineWidth = 2.5f;
    outline.SetEnabled(false);
    BuildGun(scene, root, shooting, v, unit);
    network.floatingPlayerUI = BuildDisplay(scene, root, network, v, unit);
    auto& utility = root.AddComponent<DroneUtility>();
    utility.dc = dc;
    utility.WeaponHolder = shooting.WeaponHolder;
}

void RegisterPaintballTemplate(App& app) {
    app.RegisterTemplate("Paintball", [](Scene& scene) -> GameObject& {
        GameObject& ball = scene.CreateObject("Paintball");
        auto& renderer = ball.AddComponent<MeshRenderer>();
        renderer.mesh = "sphere";
        ball.GetTransform().SetLocalScale(Vector3::One() * 0.04f);
        auto& trigger = ball.AddComponent<SphereCollider>();
        trigger.SetRadius(0.5f);
        trigger.SetIsTrigger(true);
        ball.AddComponent<Paintball>();
        ball.SetActive(false);
        return ball;
    });
}

}  // namespace qd
