#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace qd {

class Scene;

// One CSV row per drawn frame of what the player's drone does and what the labels say. For a
// drone on the acro model the rows go on with its spin, drags, motor throttle and the thrust of
// each propeller.
class Telemetry {
public:
    static constexpr const char* kHeader = "t,x,y,z,vx,vy,vz,ex,ey,ez,thrust,fly,enabled,height,speed,range";
    static constexpr const char* kAcroColumns = "wx,wy,wz,angularDrag,drag,motor,p0,p1,p2,p3";

    // Throws ContentError when the file cannot be written.
    explicit Telemetry(const std::filesystem::path& file, bool acroColumns = false);
    Telemetry(const Telemetry&) = delete;
    Telemetry& operator=(const Telemetry&) = delete;
    ~Telemetry();

    void Record(Scene& scene);
    // The row Record would write, without the line end.
    static std::string Row(Scene& scene, bool acroColumns = false);
    // A CSV field, quoted when it holds a comma, a quote or a line break.
    static std::string Field(std::string_view text);

private:
    static void AppendRow(Scene& scene, std::string& out, bool acroColumns);
    static void AppendField(std::string& out, std::string_view text);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool acroColumns_ = false;
    std::string line_;  // one row's text, its room kept from row to row
};

}  // namespace qd
