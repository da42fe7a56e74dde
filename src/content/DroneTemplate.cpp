/*
 * Turns drone content files into named templates, each a factory that builds a complete drone in
 * whatever scene it is handed. The folder pass reads every drone file's identity, picks the stable
 * or acro flight model from it, registers the matching factory and lists the drone for the
 * player's choice. Both factories share one sequence: frame first, then the flight model, then
 * crash detector and propeller spin, then sounds, cameras and propellers. That order matters
 * because the later steps use pointers the earlier ones fill in. Lengths arrive in metres and are
 * multiplied by the inverse of the model scale, so the scaled root brings them back to real size.
 */
#include "content/DroneTemplate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "battle/DroneNetwork.h"
#include "content/ContentError.h"
#include "flight/AcroSceneLink.h"
#include "flight/AcroStickFeed.h"
#include "flight/DroneChoice.h"
#include "flight/DroneController.h"
#include "flight/DroneMovementAcro.h"
#include "flight/GimbalCamera.h"
#include "flight/PilotCameraLens.h"
#include "pilot/PilotLink.h"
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
#include "scene/CrashDetector.h"
#include "scene/PropellerGuardStrike.h"
#include "world/TimedDestroy.h"

namespace qd {

namespace {

// The drone's model is authored in units of this many metres; the networked-drone set-up
// scales the root by it when the drone is made.
constexpr float kModelScale = 0.12272f;

// What both drones are made of, in model units (metres times `unit`): the root with its battle
// state, body, box and frame model; after the flight model, the crash detector and the
// propeller spin.
struct Frame {
    GameObject& root;
    Rigidbody& body;
    // Null until AddCrashAndSpin has run; BuildPropellers dereferences this and spin without a
    // check.
    CrashDetector* crash = nullptr;
    PropellerSpin* spin = nullptr;
};

// The collider size shows the conversion: unit is 1 / 0.12272, about 8.149, so a body 0.17 m wide
// becomes about 1.385 model units, and the root's scale turns that into 0.17 m again. The crash
// and spin pointers are left null in the returned Frame.
Frame BuildFrame(Scene& scene, std::string_view name, const DroneFrameValues& v, float unit) {
    GameObject& root = scene.CreateObject(std::string(name));
    root.AddComponent<DroneNetwork>();
    auto& body = root.AddComponent<Rigidbody>();
    root.AddComponent<BoxCollider>().SetSize(v.bodySize * unit);
    root.AddComponent<MeshRenderer>().mesh = "drone_frame";
    return {root, body};
}

// Takes the frame by non-const reference because it fills in the two pointers. Both factories call
// it once their flight model is on the root and before BuildPropellers. The sparks string has to
// match the template name registered in RegisterDroneTemplates.
void AddCrashAndSpin(Frame& frame) {
    frame.crash = &frame.root.AddComponent<CrashDetector>();
    frame.crash->sparks = "Sparks";
    frame.spin = &frame.root.AddComponent<PropellerSpin>();
}

// The source sits on a child of its own, so one drone can carry several loops with separate volume
// and pitch. It is returned for the caller to adjust and hand to the flight model.
AudioSource& LoopingSound(Scene& scene, GameObject& root, const std::string& name, const std::string& clip) {
    GameObject& sound = scene.CreateObject(name, &root.GetTransform());
    auto& source = sound.AddComponent<AudioSource>();
    source.clip = clip;
    source.loop = true;
    source.playOnAwake = true;
    source.category = SoundCategory::Motors;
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
    // Clears bit 8 alone (1u << 8 is 256) and keeps the rest of the mask, so this camera loses the
    // blades but still draws the blur discs, which are not put on that layer.
    camera->cullingMask &= ~(1u << kOwnPropellerLayer);
    // From here on the pilot's settings say how wide the lens sees and whether it bends.
    fpv.AddComponent<PilotCameraLens>();
    return fpv;
}

// Motors on the diagonals, front left first, spinning in alternate directions.
std::vector<GameObject*> BuildPropellers(Scene& scene, const Frame& frame, const DroneFrameValues& v, float unit) {
    // With the default half spacing of 0.078 m, s is about 0.636 model units. Neighbouring motors
    // are then 0.156 m apart, more than two guard radii of 0.07 m, so the default guard spheres do
    // not overlap.
    const float s = v.motorHalfSpacing * unit;
    // Listed around the square, not row by row: neighbours differ between odd and even index,
    // while the diagonal pairs 0 and 2, 1 and 3 share it. The order carries through to the
    // propeller lists.
    const Vector3 motorsAt[4] = {{-s, 0, s}, {s, 0, s}, {s, 0, -s}, {-s, 0, -s}};
    Transform& rootT = frame.root.GetTransform();
    std::vector<GameObject*> propellers;
    for (int i = 0; i < 4; ++i) {
        const Vector3 at = motorsAt[i] + Vector3{0.0f, v.motorHeight * unit, 0.0f};
        GameObject& guard = scene.CreateObject("Guard " + std::to_string(i), &rootT);
        guard.GetTransform().SetLocalPosition(at);
        auto& sphere = guard.AddComponent<SphereCollider>();
        sphere.SetRadius(v.guardRadius * unit);
        // As a trigger the sphere reports overlaps without pushing on anything, so the guards
        // leave the drone's contact physics to the body's box.
        sphere.SetIsTrigger(true);
        guard.AddComponent<PropellerGuardStrike>().crashDetector = frame.crash;

        GameObject& propeller = scene.CreateObject("Propeller " + std::to_string(i), &rootT);
        propeller.GetTransform().SetLocalPosition(at + Vector3{0.0f, 0.01f * unit, 0.0f});
        propeller.AddComponent<MeshRenderer>().mesh = "propeller";
        propeller.SetLayer(kOwnPropellerLayer);
        propellers.push_back(&propeller);
        // Blades and blur discs are appended in the same pass, so equal indexes in the two lists
        // belong to the same motor.
        frame.spin->propellers.emplace_back(propeller);

        // The sweep of the turning blades, faint enough to look through.
        GameObject& blur = scene.CreateObject("Propeller Blur " + std::to_string(i), &rootT);
        blur.GetTransform().SetLocalPosition(propeller.GetTransform().GetLocalPosition());
        auto& disc = blur.AddComponent<MeshRenderer>();
        disc.mesh = "propeller_disc";
        disc.GetMaterial().color = {0.82f, 0.86f, 0.9f, 0.14f};
        disc.GetMaterial().shading = Material::Shading::Translucent;
        // Hidden at the start, so a newly built drone shows its blades and not the discs.
        blur.SetActive(false);
        frame.spin->blurs.emplace_back(blur);
    }
    return propellers;
}

}  // namespace

// Adds the effects drones share on top of the drone itself. RegisterDroneFolder calls it for the
// first stable drone only, so those shared templates are registered once.
void RegisterDroneTemplates(App& app, const DroneTemplateValues& v) {
    app.RegisterTemplate("Sparks", [](Scene& scene) -> GameObject& {
        GameObject& sparks = scene.CreateObject("Sparks");
        auto& particles = sparks.AddComponent<ParticleSystem>();
        particles.effect = "sparks";
        particles.Play();
        // Each burst removes itself after a second, so whoever spawns one need not keep track of
        // it.
        sparks.AddComponent<TimedDestroy>().seconds = 1.0f;
        return sparks;
    });

    RegisterPaintballTemplate(app);
    RegisterStableDroneTemplate(app, v);
}

void RegisterStableDroneTemplate(App& app, const DroneTemplateValues& v) {
    // The values are captured by copy: the factory runs later, when a scene is supplied, and by
    // then the caller's object may be gone, as the loop-local one in RegisterDroneFolder is.
    app.RegisterTemplate(v.name, [v](Scene& scene) -> GameObject& {
        const float unit = 1.0f / kModelScale;  // metres to model units
        Frame frame = BuildFrame(scene, v.name, v.frame, unit);
        GameObject& root = frame.root;
        frame.body.SetMass(0.6f);
        auto& dc = root.AddComponent<DroneController>();
        AddCrashAndSpin(frame);
        // BuildFrame added the DroneNetwork before any flight model existed, so the link between
        // them can only be made here.
        root.GetComponent<DroneNetwork>()->dc = dc;
        frame.crash->model = dc;
        dc.ourDrone = frame.body;
        dc.kv = v.kv;
        dc.Vload = v.Vload;
        dc.Pitch = v.Pitch;
        dc.Cd = v.Cd;
        dc.Afront = v.Afront;
        dc.Atop = v.Atop;
        dc.tiltMovementSpeed = v.tiltMovementSpeed;
        dc.droneSound = LoopingSound(scene, root, "drone_sound", v.soundClip);

        // Both cameras hang under this gimbal object and not directly under the root, so what
        // GimbalCamera does to it moves the lens and the chase view together.
        GameObject& fix = scene.CreateObject("FixRotation", &root.GetTransform());
        fix.GetTransform().SetLocalPosition(v.frame.cameraMount * unit);
        auto& gimbal = fix.AddComponent<GimbalCamera>();
        gimbal.t = root;
        gimbal.dc = dc;
        GameObject& fpv = LensCamera(scene, fix, v.frame.fpvFieldOfView);
        GameObject& bfpv = OnBoardCamera(scene, fix, "BFPV", v.frame.chaseFieldOfView);
        // Relative to the camera mount: by default 0.3 m above and 0.75 m behind it, which is 0.33
        // m above and 0.66 m behind the drone's origin.
        bfpv.GetTransform().SetLocalPosition(v.frame.chaseOffset * unit);
        bfpv.GetTransform().SetLocalEulerAngles({12.0f, 0.0f, 0.0f});
        // The position in the list counts: slots 0 and 1 stay empty, 2 is the lens and 3 the chase
        // view. The acro template fills its list the same way.
        dc.cameras = {nullptr, nullptr, Ref<GameObject>(fpv), Ref<GameObject>(bfpv)};

        for (GameObject* propeller : BuildPropellers(scene, frame, v.frame, unit))
            dc.proppelers.emplace_back(propeller);
        Ref<DroneController> model(dc);
        // Shifts a stick value of -1 to 1 onto 0 to 1: -1 gives 0, 0 gives 0.5 and 1 gives 1. The
        // Ref is tested first, so a model that has gone reads as no throttle.
        frame.spin->throttle = [model] { return model ? (model->Vertical_IK + 1.0f) * 0.5f : 0.0f; };
        // The motors run while the model flies and the scene controller lets it: not on the pad
        // before the throttle has come down, not after a crash.
        frame.spin->running = [model] {
            const PilotLink* link = model ? model->pilot.Get() : nullptr;
            return model && model->IsEnabled() && link && link->MayFly();
        };
        AddBattleParts(scene, root, dc, v.weapon, unit);
        return root;
    });
}

void RegisterAcroDroneTemplate(App& app, const AcroDroneValues& v) {
    app.RegisterTemplate(v.name, [v](Scene& scene) -> GameObject& {
        const float unit = 1.0f / kModelScale;
        Frame frame = BuildFrame(scene, v.name, v.frame, unit);
        GameObject& root = frame.root;
        frame.body.SetMass(v.mass);
        auto& acro = root.AddComponent<DroneMovementAcro>();
        AddCrashAndSpin(frame);
        frame.crash->model = acro;
        acro.joystick_turned_on = true;  // its axes are fed by AcroStickFeed
        // The centre of mass is a length and needs the unit conversion; the forces and drags below
        // are passed on as the file gives them.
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
        // Starts silent although it is already looping, until the flight model raises the volume.
        rateSound.volume = 0.0f;
        acro.droneAngularSound = rateSound;
        acro.angularSoundMultiplier = v.angularSoundMultiplier;

        // No gimbal: in acro the picture turns with the frame, the camera tilted up on its mount.
        GameObject& mount = scene.CreateObject("Camera Mount", &root.GetTransform());
        mount.GetTransform().SetLocalPosition(v.frame.cameraMount * unit);
        mount.GetTransform().SetLocalEulerAngles({-v.cameraUptilt, 0.0f, 0.0f});
        GameObject& fpv = LensCamera(scene, mount, v.frame.fpvFieldOfView);
        GameObject& bfpv = OnBoardCamera(scene, root, "BFPV", v.frame.chaseFieldOfView);
        // This camera hangs on the root, not on the tilted mount, so the uptilt does not swing it.
        // The mount's offset is therefore added by hand, which gives the same place as on the
        // stable drone.
        bfpv.GetTransform().SetLocalPosition((v.frame.cameraMount + v.frame.chaseOffset) * unit);
        bfpv.GetTransform().SetLocalEulerAngles({12.0f, 0.0f, 0.0f});

        for (GameObject* propeller : BuildPropellers(scene, frame, v.frame, unit))
            acro.proppelers.emplace_back(propeller);
        auto& link = root.AddComponent<AcroSceneLink>();
        link.model = acro;
        link.cameras = {nullptr, nullptr, Ref<GameObject>(fpv), Ref<GameObject>(bfpv)};
        root.AddComponent<AcroStickFeed>().model = acro;
        Ref<DroneMovementAcro> model(acro);
        // Passed on unchanged, without the remapping the stable model's stick value gets.
        frame.spin->throttle = [model] { return model ? model->currentThrottle : 0.0f; };
        // Its motors run once armed, as its feed arms them.
        frame.spin->running = [feed = Ref<AcroStickFeed>(*root.GetComponent<AcroStickFeed>())] {
            return feed && feed->Armed();
        };
        return root;
    });
}

void RegisterDroneFolder(App& app, const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // A folder that cannot be opened yields an empty loop and sets the error code, so it is
    // reported here as a ContentError.
    if (error) throw ContentError(folder.string() + ": " + error.message());
    // The order of the files' names, not the folder's: the same content lists alike everywhere.
    std::sort(files.begin(), files.end());
    bool racing = false;
    bool shots = false;
    std::vector<DroneIdentity> seen;
    for (const std::filesystem::path& file : files) {
        const DroneIdentity id = LoadDroneIdentity(file);
        // Compares with every drone accepted so far, so the message names the later file of a
        // clashing pair. Registration happens in this same pass, so drones from earlier files are
        // already registered when a later one throws.
        for (const DroneIdentity& other : seen) {
            if (other.name == id.name)
                throw ContentError(file.string() + ": name: \"" + id.name + "\" is another drone's");
            if (other.choice == id.choice)
                throw ContentError(file.string() + ": choice: \"" + id.choice + "\" is another drone's");
        }
        seen.push_back(id);
        // The identity alone decides which full reader the file goes to; any model other than the
        // stable one takes the acro path.
        if (id.model == kStableModel) {
            const DroneTemplateValues values = LoadDroneTemplate(file);
            if (!shots) {
                RegisterDroneTemplates(app, values);
                shots = true;
            } else {
                RegisterStableDroneTemplate(app, values);
            }
        } else {
            RegisterAcroDroneTemplate(app, LoadAcroDroneTemplate(file));
        }
        racing = racing || id.choice == DroneChoice::Racing;
        DroneChoice::List(app, {id.choice, id.name, id.model == kAcroModel});
    }
    // An empty folder, or one without .json files, ends here too, because nothing has set the
    // flag.
    if (!racing) throw ContentError(folder.string() + ": no drone file with the choice \"Racing\", which battles fly");
}

}  // namespace qd
