#pragma once

#include <string>

#include "platform/render/gl/GlApi.h"

namespace qd {

// A linked vertex + fragment shader pair.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // False with the compiler's or linker's message on failure; `name` heads the message.
    bool Build(const GlApi& gl, const char* name, const std::string& vertexSource, const std::string& fragmentSource,
               std::string& error);
    void Release();
    void Use() const { gl_->UseProgram(id_); }
    // -1 for a uniform the compiler dropped; setting it is then harmless.
    int Uniform(const char* name) const { return gl_->GetUniformLocation(id_, name); }

private:
    const GlApi* gl_ = nullptr;
    unsigned id_ = 0;
};

}  // namespace qd
