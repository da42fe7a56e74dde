#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "content/DroneBattleParts.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"

namespace qd {

class App;

// The layer of the player's own propeller blades. The on-board camera sits among them: it leaves
// them out, and shows only the faint discs of their sweep while they turn.
inline constexpr int kOwnPropellerLayer = 8;

// The frame both drones are built on, in metres: body, motor places, propeller guards and the
// on-board cameras.
struct DroneFrameValues {
    Vector3 bodySize{0.17f, 0.045f, 0.17f};
    float motorHalfSpacing = 0.078f;
    float motorHeight = 0.018f;
    float guardRadius = 0.07f;
    Vector3 cameraMount{0.0f, 0.03f, 0.09f};
    float fpvFieldOfView = 110.0f;
    Vector3 chaseOffset{0.0f, 0.3f, -0.75f};
    float chaseFieldOfView = 80.0f;
};

// What every drone file says of the drone itself: the template it is built as, the name the
// player picks it by (--drone, the stored choice), and the flight model it flies on.
struct DroneIdentity {
    std::string name;
    std::string choice;
    std::string model;
    // km/h, as fast as it can go, diving flat out; a shared lap faster than this is refused.
    float topSpeed = kDefaultTopSpeed;

    static constexpr float kDefaultTopSpeed = 200.0f;
};

inline constexpr std::string_view kStableModel = "stable";
inline constexpr std::string_view kAcroModel = "acro";

// Template values of a drone on the stable model, as content/drones/racing_drone.json gives them.
struct DroneTemplateValues {
    std::string name = "Racing Drone";
    float kv = 2400.0f;
    float Vload = 14.0f;
    float Pitch = 4.3f;
    float Cd = 1.0f;
    float Afront = 0.02f;
    float Atop = 0.025f;
    float tiltMovementSpeed = 0.12f;
    DroneFrameValues frame;
    std::string soundClip = "motor";
    DroneWeaponValues weapon;
};

// Template values of a drone on the acro model, as content/drones/acro_drone.json gives them.
struct AcroDroneValues {
    std::string name = "Acro Drone";
    float mass = 0.65f;
    Vector3 centerOfMass;  // metres, in the drone's own frame
    float maxThrottleForce = 12.0f;
    Curve inputThrottleCurve;
    float maxRollForce = 12.5f;
    float maxPitchForce = 12.5f;
    float maxRotateForce = 8.7f;
    float maxAngularDrag = 25.0f;
    float minAngularDrag = 6.0f;
    float angularDragZeroingTime = 3.0f;
    float maxSpeed = 150.0f;
    float minDrag = 0.05f;
    float maxDrag = 1.75f;
    Curve dragValueCurve;
    // The motor sound follows throttle and yaw, the spin sound's pitch the spin rate, the rate
    // sound's volume the pitch and roll sticks.
    std::string motorClip = "motor";
    float dronePitchAmplifier = 0.25f;
    float soundMultiplier = 0.12f;
    std::string spinClip = "motor";
    float staticSoundStartPos = 0.9f;
    float staticSoundMultiplier = 0.04f;
    float spinVolume = 0.05f;
    std::string rateClip = "motor";
    float angularSoundMultiplier = 0.06f;
    float ratePitch = 1.6f;
    std::string left_analog_x = "Horizontal";
    std::string left_analog_y = "Vertical";
    std::string right_analog_x = "Horizontal_Right";
    std::string right_analog_y = "Vertical_Left";
    DroneFrameValues frame;
    float cameraUptilt = 25.0f;  // degrees the on-board camera looks up from the frame
};

// The identity of any drone file, checked as the file's own reader checks it.
DroneIdentity ParseDroneIdentity(std::string_view text, const std::string& source);
DroneIdentity LoadDroneIdentity(const std::filesystem::path& file);

// Read the drone files; each throws ContentError naming the file and the fault.
DroneTemplateValues LoadDroneTemplate(const std::filesystem::path& file);
AcroDroneValues LoadAcroDroneTemplate(const std::filesystem::path& file);
// The same for a file's text already read; `source` stands for the file in messages.
DroneTemplateValues ParseDroneTemplate(std::string_view text, const std::string& source);
AcroDroneValues ParseAcroDroneTemplate(std::string_view text, const std::string& source);

// Registers the drone's template (the racing drone's "Racing Drone"), and "Sparks" and
// "Paintball" with the application.
void RegisterDroneTemplates(App& app, const DroneTemplateValues& values);
// The drone's template alone.
void RegisterStableDroneTemplate(App& app, const DroneTemplateValues& values);
// Registers the template of a drone on the separate acro model ("Acro Drone").
void RegisterAcroDroneTemplate(App& app, const AcroDroneValues& values);

// Every drone file of the folder (*.json), each registered on its model and listed for the
// player's choice, in the order of the files' names. Throws ContentError for a file that breaks
// a rule, for two drones of one name or one choice, and for a folder without the racing drone,
// which battles fly.
void RegisterDroneFolder(App& app, const std::filesystem::path& folder);

}  // namespace qd
