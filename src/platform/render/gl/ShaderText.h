#pragma once

#include <string>

namespace qd {

// A whole GLSL 3.30 source from its parts: the version, `defines`, the sun every program shares
// (built in as kSunDir) and the atmosphere, then `body`.
std::string ShaderText(const char* defines, const char* body);

}  // namespace qd
