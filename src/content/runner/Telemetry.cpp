/*
 * Writes CSV rows about the player's drone. The constructor opens the file and writes the header
 * line, and each Record adds one row; Row builds the same text without a file. Both go through
 * AppendRow, which follows the chain from the "Canvas" object to its Game, the drone, the flight
 * model and the body. A missing link gives zeros or empty fields, so the number of columns stays
 * the same. The order of the fields there must match kHeader and kAcroColumns.
 */
#include "content/runner/Telemetry.h"

#include "content/ContentError.h"
#include "flight/DroneFlightModel.h"
#include "flight/DroneMovementAcro.h"
#include "platform/core/App.h"
#include "platform/core/DecimalText.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "scene/FlyingRange.h"
#include "scene/Game.h"

namespace qd {

Telemetry::Telemetry(const std::filesystem::path& file, bool acroColumns)
    : path_(file.string()), acroColumns_(acroColumns) {
    // Mode "w" empties a file that already exists. If the open fails, the constructor throws and
    // the destructor does not run, but there is no handle to close then.
    file_ = std::fopen(path_.c_str(), "w");
    if (!file_) throw ContentError(path_ + ": cannot be written");
    if (acroColumns_)
        std::fprintf(file_, "%s,%s\n", kHeader, kAcroColumns);
    else
        std::fprintf(file_, "%s\n", kHeader);
}

Telemetry::~Telemetry() {
    if (file_) std::fclose(file_);
}

// Text without special characters goes in as it is. Otherwise it is wrapped in quotes and each
// quote inside is doubled: a,"b" becomes "a,""b""".
void Telemetry::AppendField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string Telemetry::Field(std::string_view text) {
    std::string field;
    AppendField(field, text);
    return field;
}

void Telemetry::AppendRow(Scene& scene, std::string& row, bool acroColumns) {
    GameObject* canvas = scene.Find("Canvas");
    Game* game = canvas ? canvas->GetComponent<Game>() : nullptr;
    GameObject* drone = game ? game->Drone.Get() : nullptr;
    auto* model = drone ? drone->GetComponent<DroneFlightModel>() : nullptr;
    // The acro columns are that model's own.
    auto* acro = dynamic_cast<DroneMovementAcro*>(model);
    // Each step of the chain tests the one before it, so a body implies a model and a drone. The
    // acro columns below rely on this when they use the drone after testing only the body.
    Rigidbody* body = model ? model->Body() : nullptr;
    const float thrust = model ? model->Thrust() : 0.0f;
    const bool enabled = model && model->IsEnabled();
    const Vector3 p = drone ? drone->GetTransform().GetPosition() : Vector3{};
    const Vector3 v = body ? body->GetVelocity() : Vector3{};
    const Vector3 e = drone ? drone->GetTransform().GetEulerAngles() : Vector3{};
    // Puts the comma after the number, so the next field can follow directly.
    auto number = [&row](double value, int decimals) {
        DecimalText::Append(row, value, decimals);
        row += ',';
    };
    number(scene.GetApp().GetTime().TimeSinceStart(), 4);
    for (float f : {p.x, p.y, p.z, v.x, v.y, v.z}) number(f, 4);
    for (float f : {e.x, e.y, e.z}) number(f, 3);
    number(thrust, 4);
    row += game && game->permissionToFly ? "1," : "0,";
    row += enabled ? "1," : "0,";
    if (game) {
        auto label = [&row](const Ref<Text>& t) {
            if (t) AppendField(row, t->GetText());
        };
        label(game->HeightText);
        row += ',';
        label(game->SpeedText);
        row += ',';
        // The last of the basic columns, so no comma follows; without a range the field stays
        // empty.
        if (const FlyingRange* range = game->range.Get()) label(range->getBackInRangeText);
    } else {
        // Two commas stand for three empty fields: height, speed and range.
        row += ",,";
    }
    if (acroColumns) {
        // The spin in the drone's own axes, as its gyro would log it.
        const Vector3 w =
            body ? drone->GetTransform().InverseTransformDirection(body->GetAngularVelocity()) : Vector3{};
        for (float f : {w.x, w.y, w.z, body ? body->GetAngularDrag() : 0.0f, body ? body->GetDrag() : 0.0f,
                        acro ? acro->currentThrottle : 0.0f, acro ? acro->PropellerThrust(0) : 0.0f,
                        acro ? acro->PropellerThrust(1) : 0.0f, acro ? acro->PropellerThrust(2) : 0.0f,
                        acro ? acro->PropellerThrust(3) : 0.0f}) {
            // The basic columns end without a comma, so here it goes before each value.
            row += ',';
            DecimalText::Append(row, f, 4);
        }
    }
}

std::string Telemetry::Row(Scene& scene, bool acroColumns) {
    std::string row;
    AppendRow(scene, row, acroColumns);
    return row;
}

void Telemetry::Record(Scene& scene) {
    line_.clear();
    AppendRow(scene, line_, acroColumns_);
    std::fputs(line_.c_str(), file_);
    std::fputc('\n', file_);
}

}  // namespace qd
