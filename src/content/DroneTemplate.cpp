#include "content/DroneTemplate.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string_view>
#include <vector>

#include "battle/DroneNetwork.h"
#include "content/ContentError.h"
#include "content/ContentJson.h"
#include "flight/AcroSceneLink.h"
#include "flight/AcroStickFeed.h"
#include "flight/DroneChoice.h"
#include "flight/DroneController.h"
#include "flight/DroneMovementAcro.h"
#include "flight/GimbalCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/PropellerSpin.h"
#include "scene/CollisioManager.h"
#include "scene/Game.h"
#include "scene/PropellersCollisio.h"
#include "ui/TimedDestroy.h"

namespace qd {

namespace {

// The drone's model is authored in units of this many metres; the networked-drone set-up
// scales the root by it when the drone is made.
constexpr float kModelScale = 0.12272f;

using Json = nlohmann::json;

// Sizes and offsets of a drone's parts, in metres: a drone is not a kilometre across.
constexpr double kLongestOffset = 1000.0;

class Reader {
public:
    explicit Reader(const std::filesystem::path& file) : file_(file.string()) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ContentError(file_ + ": " + where + ": " + what);
    }
    const Json& Object(const Json& parent, const std::string& key, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        if (!it->is_object()) Fail(where + key, "expected an object");
        return *it;
    }
    float Number(const Json& parent, const std::string& key, const std::string& where, float low, float high) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        if (!it->is_number()) Fail(where + key, "expected a number");
        // Compared as read, before it is narrowed: a double beyond a float's range has no float.
        const double read = it->get<double>();
        if (!(read >= low && read <= high)) {
            std::ostringstream range;
            range << "expected a number from " << low << " to " << high;
            Fail(where + key, range.str());
        }
        return static_cast<float>(read);
    }
    Vector3 Vec(const Json& parent, const std::string& key, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number())
            Fail(where + key, "expected an array of 3 numbers");
        float v[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const double read = (*it)[i].get<double>();
            if (!(std::abs(read) <= kLongestOffset))
                Fail(where + key, "expected an array of 3 numbers from -" + std::to_string(static_cast<int>(kLongestOffset)) +
                                      " to " + std::to_string(static_cast<int>(kLongestOffset)));
            v[i] = static_cast<float>(read);
        }
        return {v[0], v[1], v[2]};
    }
    std::string Text(const Json& parent, const std::string& key, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        if (!it->is_string()) Fail(where + key, "expected a text");
        return it->get<std::string>();
    }
    struct NumberKey {
        const char* key;
        float* into;
        float low, high;
    };
    // An object of numbers (and of `otherKeys`, which the caller reads from the object returned).
    const Json& Numbers(const Json& parent, const std::string& key, const std::string& at, std::initializer_list<NumberKey> numbers,
                        std::initializer_list<const char*> otherKeys = {}) const {
        const Json& object = Object(parent, key, at);
        const std::string where = at + key + ".";
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = false;
            for (const NumberKey& n : numbers) known = known || it.key() == n.key;
            for (const char* k : otherKeys) known = known || it.key() == k;
            if (!known) Fail(where + it.key(), "unknown key");
        }
        for (const NumberKey& n : numbers) *n.into = Number(object, n.key, where, n.low, n.high);
        return object;
    }
    // Keys of {"time", "value", "slope"} in rising time; the slope is both sides' tangent.
    Curve Keys(const Json& parent, const std::string& key, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        if (!it->is_array() || it->empty()) Fail(where + key, "expected an array of keys");
        std::vector<Keyframe> keys;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const std::string at = where + key + "[" + std::to_string(i) + "].";
            const Json& k = (*it)[i];
            if (!k.is_object()) Fail(at.substr(0, at.size() - 1), "expected an object");
            OnlyKeys(k, {"time", "value", "slope"}, at);
            const float slope = Number(k, "slope", at, -1000.0f, 1000.0f);
            keys.push_back({Number(k, "time", at, -1000.0f, 1000.0f), Number(k, "value", at, -1000.0f, 1000.0f), slope, slope});
            if (i > 0 && !(keys[i].time > keys[i - 1].time)) Fail(at + "time", "expected a time after the key before");
        }
        return Curve(std::move(keys));
    }
    void OnlyKeys(const Json& object, std::initializer_list<const char*> keys, const std::string& where) const {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) Fail(where + it.key(), "unknown key");
        }
    }

private:
    std::string file_;
};

// The file as a JSON object, its name checked.
Json ReadDroneFile(const std::filesystem::path& file, const Reader& r, std::string_view name) {
    // A drone is a few dozen numbers.
    const Json root = LoadContentJson(file, ContentLimits{std::size_t{1} << 20, 16});
    if (!root.is_object()) r.Fail("top level", "expected an object");
    if (r.Text(root, "name", "") != name) r.Fail("name", "expected \"" + std::string(name) + "\"");
    return root;
}

// "body", "motors", "guardRadius" and "cameras", with the camera keys a drone adds of its own.
DroneFrameValues ReadFrame(const Reader& r, const Json& root, std::initializer_list<const char*> cameraKeys) {
    DroneFrameValues v;
    const Json& body = r.Object(root, "body", "");
    r.OnlyKeys(body, {"size"}, "body.");
    v.bodySize = r.Vec(body, "size", "body.");
    if (v.bodySize.x <= 0 || v.bodySize.y <= 0 || v.bodySize.z <= 0) r.Fail("body.size", "expected positive sizes");
    const Json& motors = r.Object(root, "motors", "");
    r.OnlyKeys(motors, {"halfSpacing", "height"}, "motors.");
    v.motorHalfSpacing = r.Number(motors, "halfSpacing", "motors.", 0.01f, 1.0f);
    v.motorHeight = r.Number(motors, "height", "motors.", -1.0f, 1.0f);
    v.guardRadius = r.Number(root, "guardRadius", "", 0.005f, 1.0f);
    const Json& cameras = r.Object(root, "cameras", "");
    for (auto it = cameras.begin(); it != cameras.end(); ++it) {
        bool known = false;
        for (const char* k : {"mount", "fpvFieldOfView", "chaseOffset", "chaseFieldOfView"}) known = known || it.key() == k;
        for (const char* k : cameraKeys) known = known || it.key() == k;
        if (!known) r.Fail("cameras." + it.key(), "unknown key");
    }
    v.cameraMount = r.Vec(cameras, "mount", "cameras.");
    v.fpvFieldOfView = r.Number(cameras, "fpvFieldOfView", "cameras.", 10.0f, 170.0f);
    v.chaseOffset = r.Vec(cameras, "chaseOffset", "cameras.");
    v.chaseFieldOfView = r.Number(cameras, "chaseFieldOfView", "cameras.", 10.0f, 170.0f);
    return v;
}

}  // namespace

DroneTemplateValues LoadDroneTemplate(const std::filesystem::path& file) {
    const Reader r(file);
    const Json root = ReadDroneFile(file, r, DroneChoice::RacingTemplate);
    r.OnlyKeys(root, {"name", "motor", "drag", "tiltMovementSpeed", "body", "motors", "guardRadius", "cameras", "sound", "weapon"}, "");
    DroneTemplateValues v;
    r.Numbers(root, "motor", "", {{"kv", &v.kv, 0.0f, 100000.0f}, {"Vload", &v.Vload, 0.0f, 100.0f}, {"Pitch", &v.Pitch, 0.0f, 20.0f}});
    r.Numbers(root, "drag", "", {{"Cd", &v.Cd, 0.0f, 10.0f}, {"Afront", &v.Afront, 0.0f, 10.0f}, {"Atop", &v.Atop, 0.0f, 10.0f}});
    v.tiltMovementSpeed = r.Number(root, "tiltMovementSpeed", "", 0.001f, 10.0f);
    v.frame = ReadFrame(r, root, {});
    const Json& sound = r.Object(root, "sound", "");
    r.OnlyKeys(sound, {"clip"}, "sound.");
    v.soundClip = r.Text(sound, "clip", "sound.");
    DroneWeaponValues& w = v.weapon;
    const Json& weapon = r.Numbers(root, "weapon", "",
                                   {{"firePeriod", &w.firePeriod, 0.01f, 10.0f},
                                    {"damage", &w.damage, 0.0f, 100.0f},
                                    {"accuracy", &w.accuracy, 0.0f, 45.0f},
                                    {"range", &w.range, 0.0f, 1000.0f},
                                    {"rotationFreedom", &w.rotationFreedom, 0.0f, 89.0f},
                                    {"displayMinSize", &w.displayMinSize, 0.01f, 100.0f},
                                    {"displayFocusDistance", &w.displayFocusDistance, 0.1f, 1000.0f}},
                                   {"mount", "clip"});
    w.mount = r.Vec(weapon, "mount", "weapon.");
    w.clip = r.Text(weapon, "clip", "weapon.");
    return v;
}

AcroDroneValues LoadAcroDroneTemplate(const std::filesystem::path& file) {
    const Reader r(file);
    const Json root = ReadDroneFile(file, r, DroneChoice::AcroTemplate);
    r.OnlyKeys(root, {"name", "mass", "centerOfMass", "thrust", "rates", "angularDrag", "drag", "sounds", "axes", "body", "motors",
                      "guardRadius", "cameras"},
               "");
    AcroDroneValues v;
    v.mass = r.Number(root, "mass", "", 0.01f, 100.0f);
    v.centerOfMass = r.Vec(root, "centerOfMass", "");
    // Never 0: the throttle curve is read at a value divided by it.
    const Json& thrust = r.Numbers(root, "thrust", "", {{"maxThrottleForce", &v.maxThrottleForce, 0.01f, 1000.0f}}, {"inputThrottleCurve"});
    v.inputThrottleCurve = r.Keys(thrust, "inputThrottleCurve", "thrust.");
    r.Numbers(root, "rates", "",
              {{"maxRollForce", &v.maxRollForce, 0.0f, 100.0f},
               {"maxPitchForce", &v.maxPitchForce, 0.0f, 100.0f},
               {"maxRotateForce", &v.maxRotateForce, 0.0f, 100.0f}});
    r.Numbers(root, "angularDrag", "",
              {{"maxAngularDrag", &v.maxAngularDrag, 0.0f, 1000.0f},
               {"minAngularDrag", &v.minAngularDrag, 0.0f, 1000.0f},
               {"angularDragZeroingTime", &v.angularDragZeroingTime, 0.0f, 1000.0f}});
    const Json& drag = r.Numbers(root, "drag", "",
                                 {{"maxSpeed", &v.maxSpeed, 1.0f, 1000.0f},
                                  {"minDrag", &v.minDrag, 0.0f, 100.0f},
                                  {"maxDrag", &v.maxDrag, 0.0f, 100.0f}},
                                 {"dragValueCurve"});
    if (v.minDrag > v.maxDrag) r.Fail("drag.minDrag", "expected no more than drag.maxDrag");
    v.dragValueCurve = r.Keys(drag, "dragValueCurve", "drag.");
    const Json& sounds = r.Object(root, "sounds", "");
    r.OnlyKeys(sounds, {"motor", "spin", "rate"}, "sounds.");
    const Json& motor = r.Numbers(sounds, "motor", "sounds.",
                                  {{"dronePitchAmplifier", &v.dronePitchAmplifier, 0.0f, 10.0f},
                                   {"soundMultiplier", &v.soundMultiplier, 0.0f, 10.0f}},
                                  {"clip"});
    v.motorClip = r.Text(motor, "clip", "sounds.motor.");
    const Json& spin = r.Numbers(sounds, "spin", "sounds.",
                                 {{"staticSoundStartPos", &v.staticSoundStartPos, 0.0f, 10.0f},
                                  {"staticSoundMultiplier", &v.staticSoundMultiplier, 0.0f, 10.0f},
                                  {"volume", &v.spinVolume, 0.0f, 1.0f}},
                                 {"clip"});
    v.spinClip = r.Text(spin, "clip", "sounds.spin.");
    const Json& rate = r.Numbers(sounds, "rate", "sounds.",
                                 {{"angularSoundMultiplier", &v.angularSoundMultiplier, 0.0f, 10.0f}, {"pitch", &v.ratePitch, 0.0f, 10.0f}},
                                 {"clip"});
    v.rateClip = r.Text(rate, "clip", "sounds.rate.");
    const Json& axes = r.Object(root, "axes", "");
    r.OnlyKeys(axes, {"left_analog_x", "left_analog_y", "right_analog_x", "right_analog_y"}, "axes.");
    v.left_analog_x = r.Text(axes, "left_analog_x", "axes.");
    v.left_analog_y = r.Text(axes, "left_analog_y", "axes.");
    v.right_analog_x = r.Text(axes, "right_analog_x", "axes.");
    v.right_analog_y = r.Text(axes, "right_analog_y", "axes.");
    for (const std::string* name : {&v.left_analog_x, &v.left_analog_y, &v.right_analog_x, &v.right_analog_y})
        if (name->empty()) r.Fail("axes", "expected four axis names");
    v.frame = ReadFrame(r, root, {"uptilt"});
    v.cameraUptilt = r.Number(r.Object(root, "cameras", ""), "uptilt", "cameras.", -90.0f, 90.0f);
    return v;
}

namespace {

// What both drones are made of, in model units (metres times `unit`): the root with its battle
// state, body, box and frame model; after the flight model, the crash detector and the
// propeller spin.
struct Frame {
    GameObject& root;
    Rigidbody& body;
    CollisioManager* crash = nullptr;
    PropellerSpin* spin = nullptr;
};

Frame BuildFrame(Scene& scene, std::string_view name, const DroneFrameValues& v, float unit) {
    GameObject& root = scene.CreateObject(std::string(name));
    root.AddComponent<DroneNetwork>();
    auto& body = root.AddComponent<Rigidbody>();
    root.AddComponent<BoxCollider>().SetSize(v.bodySize * unit);
    root.AddComponent<MeshRenderer>().mesh = "drone_frame";
    return {root, body};
}

void AddCrashAndSpin(Frame& frame) {
    frame.crash = &frame.root.AddComponent<CollisioManager>();
    frame.crash->sparks = "Sparks";
    frame.spin = &frame.root.AddComponent<PropellerSpin>();
}

AudioSource& LoopingSound(Scene& scene, GameObject& root, const std::string& name, const std::string& clip) {
    GameObject& sound = scene.CreateObject(name, &root.GetTransform());
    auto& source = sound.AddComponent<AudioSource>();
    source.clip = clip;
    source.loop = true;
    source.playOnAwake = true;
    return source;
}

GameObject& OnBoardCamera(Scene& scene, GameObject& parent, const std::string& name, float fieldOfView) {
    GameObject& object = scene.CreateObject(name, &parent.GetTransform());
    object.AddComponent<Camera>().fieldOfView = fieldOfView;
    return object;
}

// The lens among the propellers: a few centimetres from the blades, it would show them as slabs
// across the picture.
GameObject& LensCamera(Scene& scene, GameObject& parent, float fieldOfView) {
    GameObject& fpv = OnBoardCamera(scene, parent, "FPV", fieldOfView);
    auto* camera = fpv.GetComponent<Camera>();
    camera->nearClipPlane = 0.02f;  // the lens sits a few centimetres above the pad
    camera->cullingMask &= ~(1u << kOwnPropellerLayer);
    return fpv;
}

// Motors on the diagonals, front left first, spinning in alternate directions.
std::vector<GameObject*> BuildPropellers(Scene& scene, const Frame& frame, const DroneFrameValues& v, float unit) {
    const float s = v.motorHalfSpacing * unit;
    const Vector3 motorsAt[4] = {{-s, 0, s}, {s, 0, s}, {s, 0, -s}, {-s, 0, -s}};
    Transform& rootT = frame.root.GetTransform();
    std::vector<GameObject*> propellers;
    for (int i = 0; i < 4; ++i) {
        const Vector3 at = motorsAt[i] + Vector3{0.0f, v.motorHeight * unit, 0.0f};
        GameObject& guard = scene.CreateObject("Guard " + std::to_string(i), &rootT);
        guard.GetTransform().SetLocalPosition(at);
        auto& sphere = guard.AddComponent<SphereCollider>();
        sphere.SetRadius(v.guardRadius * unit);
        sphere.SetIsTrigger(true);
        guard.AddComponent<PropellersCollisio>().collisioManager = frame.crash;

        GameObject& propeller = scene.CreateObject("Propeller " + std::to_string(i), &rootT);
        propeller.GetTransform().SetLocalPosition(at + Vector3{0.0f, 0.01f * unit, 0.0f});
        propeller.AddComponent<MeshRenderer>().mesh = "propeller";
        propeller.SetLayer(kOwnPropellerLayer);
        propellers.push_back(&propeller);
        frame.spin->propellers.emplace_back(propeller);

        // The sweep of the turning blades, faint enough to look through.
        GameObject& blur = scene.CreateObject("Propeller Blur " + std::to_string(i), &rootT);
        blur.GetTransform().SetLocalPosition(propeller.GetTransform().GetLocalPosition());
        auto& disc = blur.AddComponent<MeshRenderer>();
        disc.mesh = "propeller_disc";
        disc.GetMaterial().color = {0.82f, 0.86f, 0.9f, 0.14f};
        disc.GetMaterial().shading = Material::Shading::Translucent;
        blur.SetActive(false);
        frame.spin->blurs.emplace_back(blur);
    }
    return propellers;
}

}  // namespace

void RegisterDroneTemplates(App& app, const DroneTemplateValues& v) {
    app.RegisterTemplate("Sparks", [](Scene& scene) -> GameObject& {
        GameObject& sparks = scene.CreateObject("Sparks");
        auto& particles = sparks.AddComponent<ParticleSystem>();
        particles.effect = "sparks";
        particles.Play();
        sparks.AddComponent<TimedDestroy>().seconds = 1.0f;
        return sparks;
    });

    RegisterPaintballTemplate(app);
    app.RegisterTemplate(std::string(DroneChoice::RacingTemplate), [v](Scene& scene) -> GameObject& {
        const float unit = 1.0f / kModelScale;  // metres to model units
        Frame frame = BuildFrame(scene, DroneChoice::RacingTemplate, v.frame, unit);
        GameObject& root = frame.root;
        frame.body.SetMass(0.6f);
        auto& dc = root.AddComponent<DroneController>();
        AddCrashAndSpin(frame);
        root.GetComponent<DroneNetwork>()->dc = dc;
        frame.crash->DC = dc;
        dc.ourDrone = frame.body;
        dc.kv = v.kv;
        dc.Vload = v.Vload;
        dc.Pitch = v.Pitch;
        dc.Cd = v.Cd;
        dc.Afront = v.Afront;
        dc.Atop = v.Atop;
        dc.tiltMovementSpeed = v.tiltMovementSpeed;
        dc.droneSound = LoopingSound(scene, root, "drone_sound", v.soundClip);

        GameObject& fix = scene.CreateObject("FixRotation", &root.GetTransform());
        fix.GetTransform().SetLocalPosition(v.frame.cameraMount * unit);
        auto& gimbal = fix.AddComponent<GimbalCamera>();
        gimbal.t = root;
        gimbal.dc = dc;
        GameObject& fpv = LensCamera(scene, fix, v.frame.fpvFieldOfView);
        GameObject& bfpv = OnBoardCamera(scene, fix, "BFPV", v.frame.chaseFieldOfView);
        bfpv.GetTransform().SetLocalPosition(v.frame.chaseOffset * unit);
        bfpv.GetTransform().SetLocalEulerAngles({12.0f, 0.0f, 0.0f});
        dc.cameras = {nullptr, nullptr, Ref<GameObject>(fpv), Ref<GameObject>(bfpv)};

        for (GameObject* propeller : BuildPropellers(scene, frame, v.frame, unit)) dc.proppelers.emplace_back(propeller);
        Ref<DroneController> model(dc);
        frame.spin->throttle = [model] { return model ? (model->Vertical_IK + 1.0f) * 0.5f : 0.0f; };
        // The motors run while the model flies and the scene controller lets it: not on the pad
        // before the throttle has come down, not after a crash.
        frame.spin->running = [model] {
            const Game* game = model ? model->Controller.Get() : nullptr;
            return model && model->IsEnabled() && game && game->permissionToFly;
        };
        AddBattleParts(scene, root, dc, v.weapon, unit);
        return root;
    });
}

void RegisterAcroDroneTemplate(App& app, const AcroDroneValues& v) {
    app.RegisterTemplate(std::string(DroneChoice::AcroTemplate), [v](Scene& scene) -> GameObject& {
        const float unit = 1.0f / kModelScale;
        Frame frame = BuildFrame(scene, DroneChoice::AcroTemplate, v.frame, unit);
        GameObject& root = frame.root;
        frame.body.SetMass(v.mass);
        auto& acro = root.AddComponent<DroneMovementAcro>();
        AddCrashAndSpin(frame);
        frame.crash->Acro = acro;
        acro.joystick_turned_on = true;  // its axes are fed by AcroStickFeed
        acro.centerOfMass = v.centerOfMass * unit;
        acro.maxThrottleForce = v.maxThrottleForce;
        acro.inputThrottleCurve = v.inputThrottleCurve;
        acro.maxRollForce = v.maxRollForce;
        acro.maxPitchForce = v.maxPitchForce;
        acro.maxRotateForce = v.maxRotateForce;
        acro.maxAngularDrag = v.maxAngularDrag;
        acro.minAngularDrag = v.minAngularDrag;
        acro.angularDragZeroingTime = v.angularDragZeroingTime;
        acro.maxSpeed = v.maxSpeed;
        acro.minDrag = v.minDrag;
        acro.maxDrag = v.maxDrag;
        acro.dragValueCurve = v.dragValueCurve;
        acro.left_analog_x = v.left_analog_x;
        acro.left_analog_y = v.left_analog_y;
        acro.right_analog_x = v.right_analog_x;
        acro.right_analog_y = v.right_analog_y;
        acro.droneObject = root;
        acro.dronePitchAmplifier = v.dronePitchAmplifier;
        acro.soundMultiplier = v.soundMultiplier;
        acro.droneSound = LoopingSound(scene, root, "drone_sound", v.motorClip);
        AudioSource& spinSound = LoopingSound(scene, root, "drone_static_sound", v.spinClip);
        spinSound.volume = v.spinVolume;
        acro.droneStaticSound = spinSound;
        acro.staticSoundStartPos = v.staticSoundStartPos;
        acro.staticSoundMultiplier = v.staticSoundMultiplier;
        AudioSource& rateSound = LoopingSound(scene, root, "drone_angular_sound", v.rateClip);
        rateSound.pitch = v.ratePitch;
        rateSound.volume = 0.0f;
        acro.droneAngularSound = rateSound;
        acro.angularSoundMultiplier = v.angularSoundMultiplier;

        // No gimbal: in acro the picture turns with the frame, the camera tilted up on its mount.
        GameObject& mount = scene.CreateObject("Camera Mount", &root.GetTransform());
        mount.GetTransform().SetLocalPosition(v.frame.cameraMount * unit);
        mount.GetTransform().SetLocalEulerAngles({-v.cameraUptilt, 0.0f, 0.0f});
        GameObject& fpv = LensCamera(scene, mount, v.frame.fpvFieldOfView);
        GameObject& bfpv = OnBoardCamera(scene, root, "BFPV", v.frame.chaseFieldOfView);
        bfpv.GetTransform().SetLocalPosition((v.frame.cameraMount + v.frame.chaseOffset) * unit);
        bfpv.GetTransform().SetLocalEulerAngles({12.0f, 0.0f, 0.0f});

        for (GameObject* propeller : BuildPropellers(scene, frame, v.frame, unit)) acro.proppelers.emplace_back(propeller);
        auto& link = root.AddComponent<AcroSceneLink>();
        link.model = acro;
        link.cameras = {nullptr, nullptr, Ref<GameObject>(fpv), Ref<GameObject>(bfpv)};
        root.AddComponent<AcroStickFeed>().model = acro;
        Ref<DroneMovementAcro> model(acro);
        frame.spin->throttle = [model] { return model ? model->currentThrottle : 0.0f; };
        // Its motors run once armed, as its feed arms them.
        frame.spin->running = [feed = Ref<AcroStickFeed>(*root.GetComponent<AcroStickFeed>())] { return feed && feed->Armed(); };
        return root;
    });
}

}  // namespace qd
