/*
 * Assembles complete shader sources by joining the version line, the caller's defines, a generated
 * sun constant, the shared atmosphere and the body.
 */
#include "platform/render/gl/ShaderText.h"

#include <charconv>

#include "platform/render/gl/ShaderSources.h"

namespace qd {

namespace {

// GLSL wants a point whatever the locale says.
std::string Number(float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    std::string s(text, end);
    // A whole value prints without a point, so 1 becomes "1.0"; "1e-05" already reads as a float.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

std::string ShaderText(const char* defines, const char* body) {
    const Vector3 sun = shaders::kSunDirection;
    std::string s = "#version 330 core\n";
    s += defines;
    s += "const vec3 kSunDir = normalize(vec3(" + Number(sun.x) + ", " + Number(sun.y) + ", " + Number(sun.z) + "));\n";
    s += shaders::kAtmosphere;
    s += body;
    return s;
}

}  // namespace qd
