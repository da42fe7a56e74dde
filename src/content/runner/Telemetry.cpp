#include "content/runner/Telemetry.h"

#include "content/ContentError.h"
#include "flight/DroneController.h"
#include "flight/DroneMovementAcro.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "scene/Game.h"

namespace qd {

Telemetry::Telemetry(const std::filesystem::path& file, bool acroColumns) : path_(file.string()), acroColumns_(acroColumns) {
    file_ = std::fopen(path_.c_str(), "w");
    if (!file_) throw ContentError(path_ + ": cannot be written");
    if (acroColumns_) std::fprintf(file_, "%s,%s\n", kHeader, kAcroColumns);
    else std::fprintf(file_, "%s\n", kHeader);
}

Telemetry::~Telemetry() {
    if (file_) std::fclose(file_);
}

std::string Telemetry::Field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string Telemetry::Row(Scene& scene, bool acroColumns) {
    GameObject* canvas = scene.Find("Canvas");
    Game* game = canvas ? canvas->GetComponent<Game>() : nullptr;
    GameObject* drone = game ? game->Drone.Get() : nullptr;
    auto* dc = drone ? drone->GetComponent<DroneController>() : nullptr;
    auto* acro = drone && !dc ? drone->GetComponent<DroneMovementAcro>() : nullptr;
    Rigidbody* body = dc ? dc->ourDrone.Get() : (acro ? acro->Body() : nullptr);
    const float thrust = dc ? dc->Ft : (acro ? acro->TotalThrust() : 0.0f);
    const bool enabled = dc ? dc->IsEnabled() : (acro && acro->IsEnabled());
    const Vector3 p = drone ? drone->GetTransform().GetPosition() : Vector3{};
    const Vector3 v = body ? body->GetVelocity() : Vector3{};
    const Vector3 e = drone ? drone->GetTransform().GetEulerAngles() : Vector3{};
    auto label = [](const Ref<Text>& t) { return t ? Field(t->GetText()) : std::string(); };
    char numbers[320];
    std::snprintf(numbers, sizeof numbers, "%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.3f,%.3f,%.3f,%.4f,%d,%d,",
                  scene.GetApp().GetTime().TimeSinceStart(), p.x, p.y, p.z, v.x, v.y, v.z, e.x, e.y, e.z, thrust,
                  game && game->permissionToFly ? 1 : 0, enabled ? 1 : 0);
    std::string row = numbers;
    if (game) row += label(game->HeightText) + "," + label(game->SpeedText) + "," + label(game->getBackInRangeText);
    else row += ",,";
    if (acroColumns) {
        // The spin in the drone's own axes, as its gyro would log it.
        const Vector3 w = body ? drone->GetTransform().InverseTransformDirection(body->GetAngularVelocity()) : Vector3{};
        char more[256];
        std::snprintf(more, sizeof more, ",%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f", w.x, w.y, w.z,
                      body ? body->GetAngularDrag() : 0.0f, body ? body->GetDrag() : 0.0f, acro ? acro->currentThrottle : 0.0f,
                      acro ? acro->PropellerThrust(0) : 0.0f, acro ? acro->PropellerThrust(1) : 0.0f,
                      acro ? acro->PropellerThrust(2) : 0.0f, acro ? acro->PropellerThrust(3) : 0.0f);
        row += more;
    }
    return row;
}

void Telemetry::Record(Scene& scene) { std::fprintf(file_, "%s\n", Row(scene, acroColumns_).c_str()); }

}  // namespace qd
