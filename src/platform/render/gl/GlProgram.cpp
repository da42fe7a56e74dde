/*
 * Compiles a vertex and a fragment shader, links them and keeps the program only if every step
 * succeeded. Build first drops the previous program, so after a failure the object is empty rather
 * than holding the old one. The table's address is stored for Use, Uniform and the delete in
 * Release, which therefore needs the table alive and the context current.
 */
#include "platform/render/gl/GlProgram.h"

#include <vector>

namespace qd {

namespace {

std::string ShaderLog(const GlApi& gl, unsigned shader) {
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and is 0 when there is no log; at least one zero
    // byte is kept so that the result is then an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// Returns 0 on failure, a value OpenGL does not give to a real shader, so callers can test the
// result directly.
unsigned Compile(const GlApi& gl, GLenum stage, const std::string& source, std::string& error) {
    const unsigned shader = gl.CreateShader(stage);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(gl, shader);
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
    if (gl_ && id_) gl_->DeleteProgram(id_);
    id_ = 0;
    gl_ = nullptr;
}

bool GlProgram::Build(const GlApi& gl, const char* name, const std::string& vertexSource,
                      const std::string& fragmentSource, std::string& error) {
    Release();
    std::string why;
    const unsigned vs = Compile(gl, GL_VERTEX_SHADER, vertexSource, why);
    // Skipped when the vertex stage failed, so `why` keeps that first message.
    const unsigned fs = vs ? Compile(gl, GL_FRAGMENT_SHADER, fragmentSource, why) : 0;
    if (!vs || !fs) {
        if (vs) gl.DeleteShader(vs);
        error = std::string(name) + " " + why;
        return false;
    }
    const unsigned program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // A shader still attached is only marked for deletion; it goes when the program does, so
    // nothing has to remember it.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        gl.GetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string(name) + " link: " + text.data();
        gl.DeleteProgram(program);
        return false;
    }
    gl_ = &gl;
    id_ = program;
    return true;
}

}  // namespace qd
