#pragma once

#include <filesystem>
#include <string>

#include "platform/math/Vector3.h"

namespace qd {

class App;

// Template values of the racing drone, in metres, as the content file gives them.
struct DroneTemplateValues {
    float kv = 2400.0f;
    float Vload = 14.0f;
    float Pitch = 4.3f;
    float Cd = 1.0f;
    float Afront = 0.02f;
    float Atop = 0.025f;
    float tiltMovementSpeed = 0.12f;
    Vector3 bodySize{0.17f, 0.045f, 0.17f};
    float motorHalfSpacing = 0.078f;
    float motorHeight = 0.018f;
    float guardRadius = 0.07f;
    Vector3 cameraMount{0.0f, 0.03f, 0.09f};
    float fpvFieldOfView = 110.0f;
    Vector3 chaseOffset{0.0f, 0.3f, -0.75f};
    float chaseFieldOfView = 80.0f;
    std::string soundClip = "motor";
};

// Reads content/drones/racing_drone.json; throws ContentError naming the file and the fault.
DroneTemplateValues LoadDroneTemplate(const std::filesystem::path& file);

// Registers the templates "Racing Drone" and "Sparks" with the application.
void RegisterDroneTemplates(App& app, const DroneTemplateValues& values);

}  // namespace qd
