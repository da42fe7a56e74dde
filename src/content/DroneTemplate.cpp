#include "content/DroneTemplate.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "battle/DroneNetwork.h"
#include "content/ContentError.h"
#include "flight/DroneController.h"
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
#include "scene/PropellersCollisio.h"
#include "ui/TimedDestroy.h"

namespace qd {

namespace {

// The drone's model is authored in units of this many metres; the networked-drone set-up
// scales the root by it when the drone is made.
constexpr float kModelScale = 0.12272f;

using Json = nlohmann::json;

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
        const float v = it->get<float>();
        if (!(v >= low && v <= high)) {
            std::ostringstream range;
            range << "expected a number from " << low << " to " << high;
            Fail(where + key, range.str());
        }
        return v;
    }
    Vector3 Vec(const Json& parent, const std::string& key, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number())
            Fail(where + key, "expected an array of 3 numbers");
        return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    }
    std::string Text(const Json& parent, const std::string& key, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        if (!it->is_string()) Fail(where + key, "expected a text");
        return it->get<std::string>();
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

}  // namespace

DroneTemplateValues LoadDroneTemplate(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ContentError(file.string() + ": cannot be read");
    Json root;
    try {
        root = Json::parse(in);
    } catch (const Json::parse_error& e) {
        throw ContentError(file.string() + ": not valid JSON (" + e.what() + ")");
    }
    const Reader r(file);
    if (!root.is_object()) r.Fail("top level", "expected an object");
    r.OnlyKeys(root, {"name", "motor", "drag", "tiltMovementSpeed", "body", "motors", "guardRadius", "cameras", "sound"}, "");
    if (r.Text(root, "name", "") != "Racing Drone") r.Fail("name", "expected \"Racing Drone\"");
    DroneTemplateValues v;
    const Json& motor = r.Object(root, "motor", "");
    r.OnlyKeys(motor, {"kv", "Vload", "Pitch"}, "motor.");
    v.kv = r.Number(motor, "kv", "motor.", 0.0f, 100000.0f);
    v.Vload = r.Number(motor, "Vload", "motor.", 0.0f, 100.0f);
    v.Pitch = r.Number(motor, "Pitch", "motor.", 0.0f, 20.0f);
    const Json& drag = r.Object(root, "drag", "");
    r.OnlyKeys(drag, {"Cd", "Afront", "Atop"}, "drag.");
    v.Cd = r.Number(drag, "Cd", "drag.", 0.0f, 10.0f);
    v.Afront = r.Number(drag, "Afront", "drag.", 0.0f, 10.0f);
    v.Atop = r.Number(drag, "Atop", "drag.", 0.0f, 10.0f);
    v.tiltMovementSpeed = r.Number(root, "tiltMovementSpeed", "", 0.001f, 10.0f);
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
    r.OnlyKeys(cameras, {"mount", "fpvFieldOfView", "chaseOffset", "chaseFieldOfView"}, "cameras.");
    v.cameraMount = r.Vec(cameras, "mount", "cameras.");
    v.fpvFieldOfView = r.Number(cameras, "fpvFieldOfView", "cameras.", 10.0f, 170.0f);
    v.chaseOffset = r.Vec(cameras, "chaseOffset", "cameras.");
    v.chaseFieldOfView = r.Number(cameras, "chaseFieldOfView", "cameras.", 10.0f, 170.0f);
    const Json& sound = r.Object(root, "sound", "");
    r.OnlyKeys(sound, {"clip"}, "sound.");
    v.soundClip = r.Text(sound, "clip", "sound.");
    return v;
}

void RegisterDroneTemplates(App& app, const DroneTemplateValues& v) {
    app.RegisterTemplate("Sparks", [](Scene& scene) -> GameObject& {
        GameObject& sparks = scene.CreateObject("Sparks");
        auto& particles = sparks.AddComponent<ParticleSystem>();
        particles.effect = "sparks";
        particles.Play();
        sparks.AddComponent<TimedDestroy>().seconds = 1.0f;
        return sparks;
    });

    app.RegisterTemplate("Racing Drone", [v](Scene& scene) -> GameObject& {
        const float unit = 1.0f / kModelScale;  // metres to model units
        GameObject& root = scene.CreateObject("Racing Drone");
        Transform& rootT = root.GetTransform();
        auto& network = root.AddComponent<DroneNetwork>();
        auto& body = root.AddComponent<Rigidbody>();
        body.SetMass(0.6f);
        root.AddComponent<BoxCollider>().SetSize(v.bodySize * unit);
        root.AddComponent<MeshRenderer>().mesh = "drone_frame";
        auto& dc = root.AddComponent<DroneController>();
        auto& crash = root.AddComponent<CollisioManager>();
        auto& spin = root.AddComponent<PropellerSpin>();
        network.dc = dc;
        crash.DC = dc;
        crash.sparks = "Sparks";
        dc.ourDrone = body;
        dc.kv = v.kv;
        dc.Vload = v.Vload;
        dc.Pitch = v.Pitch;
        dc.Cd = v.Cd;
        dc.Afront = v.Afront;
        dc.Atop = v.Atop;
        dc.tiltMovementSpeed = v.tiltMovementSpeed;

        GameObject& sound = scene.CreateObject("drone_sound", &rootT);
        auto& source = sound.AddComponent<AudioSource>();
        source.clip = v.soundClip;
        source.loop = true;
        source.playOnAwake = true;
        dc.droneSound = source;

        GameObject& fix = scene.CreateObject("FixRotation", &rootT);
        fix.GetTransform().SetLocalPosition(v.cameraMount * unit);
        auto& gimbal = fix.AddComponent<GimbalCamera>();
        gimbal.t = root;
        gimbal.dc = dc;
        GameObject& fpv = scene.CreateObject("FPV", &fix.GetTransform());
        auto& fpvCamera = fpv.AddComponent<Camera>();
        fpvCamera.fieldOfView = v.fpvFieldOfView;
        fpvCamera.nearClipPlane = 0.02f;  // the lens sits a few centimetres above the pad
        GameObject& bfpv = scene.CreateObject("BFPV", &fix.GetTransform());
        bfpv.GetTransform().SetLocalPosition(v.chaseOffset * unit);
        bfpv.GetTransform().SetLocalEulerAngles({12.0f, 0.0f, 0.0f});
        bfpv.AddComponent<Camera>().fieldOfView = v.chaseFieldOfView;
        dc.cameras = {nullptr, nullptr, Ref<GameObject>(fpv), Ref<GameObject>(bfpv)};

        // Motors on the diagonals, front left first, spinning in alternate directions.
        const float s = v.motorHalfSpacing * unit;
        const Vector3 motorsAt[4] = {{-s, 0, s}, {s, 0, s}, {s, 0, -s}, {-s, 0, -s}};
        std::vector<GameObject*> propellers;
        for (int i = 0; i < 4; ++i) {
            const Vector3 at = motorsAt[i] + Vector3{0.0f, v.motorHeight * unit, 0.0f};
            GameObject& guard = scene.CreateObject("Guard " + std::to_string(i), &rootT);
            guard.GetTransform().SetLocalPosition(at);
            auto& sphere = guard.AddComponent<SphereCollider>();
            sphere.SetRadius(v.guardRadius * unit);
            sphere.SetIsTrigger(true);
            guard.AddComponent<PropellersCollisio>().collisioManager = crash;

            GameObject& propeller = scene.CreateObject("Propeller " + std::to_string(i), &rootT);
            propeller.GetTransform().SetLocalPosition(at + Vector3{0.0f, 0.01f * unit, 0.0f});
            propeller.AddComponent<MeshRenderer>().mesh = "propeller";
            dc.proppelers.emplace_back(propeller);
            propellers.push_back(&propeller);
        }
        for (GameObject* p : propellers) spin.propellers.emplace_back(p);
        Ref<DroneController> model(dc);
        spin.throttle = [model] { return model ? (model->Vertical_IK + 1.0f) * 0.5f : 0.0f; };
        return root;
    });
}

}  // namespace qd
