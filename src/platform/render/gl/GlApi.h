/*
 * Turns one list of OpenGL functions into a table of typed pointers that the rest of the renderer
 * calls through. The list is a macro that takes another macro and applies it to each row, so the
 * class body expands it into data members and Load expands the same rows into lookups. The two
 * therefore cannot drift apart: a new row gains both its member and its check. The order of use is
 * fixed: make a context current, call Load, and call through the members only once it has returned
 * true.
 */
#pragma once

#include <GL/glcorearb.h>

#include <string>

namespace qd {

// The OpenGL 3.3 core entry points the renderer uses, fetched from the current context. Kept in
// a table of our own rather than as globals, so that two renderers never share stale pointers.
#define QD_GL_FUNCTIONS(X)                                                                                       \
    X(PFNGLGETERRORPROC, GetError, glGetError)                                                                   \
    X(PFNGLGETSTRINGPROC, GetString, glGetString)                                                                \
    X(PFNGLGETINTEGERVPROC, GetIntegerv, glGetIntegerv)                                                          \
    X(PFNGLENABLEPROC, Enable, glEnable)                                                                         \
    X(PFNGLDISABLEPROC, Disable, glDisable)                                                                      \
    X(PFNGLVIEWPORTPROC, Viewport, glViewport)                                                                   \
    X(PFNGLSCISSORPROC, Scissor, glScissor)                                                                      \
    X(PFNGLCLEARPROC, Clear, glClear)                                                                            \
    X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                                             \
    X(PFNGLCLEARDEPTHPROC, ClearDepth, glClearDepth)                                                             \
    X(PFNGLCLEARSTENCILPROC, ClearStencil, glClearStencil)                                                       \
    X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                                                                \
    X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                                                \
    X(PFNGLCOLORMASKPROC, ColorMask, glColorMask)                                                                \
    X(PFNGLCULLFACEPROC, CullFace, glCullFace)                                                                   \
    X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                                                                \
    X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                                                                \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, glBlendFuncSeparate)                                        \
    X(PFNGLSTENCILFUNCPROC, StencilFunc, glStencilFunc)                                                          \
    X(PFNGLSTENCILOPPROC, StencilOp, glStencilOp)                                                                \
    X(PFNGLSTENCILMASKPROC, StencilMask, glStencilMask)                                                          \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset, glPolygonOffset)                                                    \
    X(PFNGLFINISHPROC, Finish, glFinish)                                                                         \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)                                              \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)                                              \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)                                     \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, glFramebufferTexture2D)                               \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, glFramebufferRenderbuffer)                      \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus)                         \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer, glBlitFramebuffer)                                              \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, glGenRenderbuffers)                                           \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, glDeleteRenderbuffers)                                  \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, glBindRenderbuffer)                                           \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample, glRenderbufferStorageMultisample) \
    X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                                          \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                                                 \
    X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                                          \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                                                    \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                                             \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                                                    \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, glGenerateMipmap)                                                 \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                                                \
    X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                                             \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                                          \
    X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                                             \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                                                    \
    X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                                             \
    X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                                             \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                                                    \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)                                              \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)                                     \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)                                              \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray)                      \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray, glDisableVertexAttribArray)                   \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)                                  \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor)                                  \
    X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                                                             \
    X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                                                       \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced, glDrawElementsInstanced)                            \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                                                       \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                                                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                                                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                                                    \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                                          \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                                           \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                                                    \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                                                    \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                                                       \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation)                                     \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                                          \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                                                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                                        \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)                                     \
    X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                                                \
    X(PFNGLUNIFORM2FPROC, Uniform2f, glUniform2f)                                                                \
    X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                                                                \
    X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                                                                \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                                           \
    X(PFNGLDRAWBUFFERPROC, DrawBuffer, glDrawBuffer)                                                             \
    X(PFNGLREADBUFFERPROC, ReadBuffer, glReadBuffer)

// Holds plain function pointers and owns no OpenGL object, so destroying it releases nothing in
// the context. GpuMesh keeps the address of the table it was uploaded with and calls through it
// again when it binds instances or deletes its buffers. A table must therefore outlive such meshes
// and stay at the same address while they hold it. Load writes the members and the meshes only
// read them through a const pointer, so one filled table can serve many objects that belong to the
// same context.
class GlApi {
public:
// Uses the first two columns of a row and ignores the third, which is the name Load looks up. The
// row for glEnable, for instance, becomes `PFNGLENABLEPROC Enable = nullptr;`, and a caller then
// writes `gl.Enable(...)`. The semicolon belongs to this macro because the list puts nothing
// between its rows; without it the members would run together. The member column leaves out the gl
// prefix, while the third column must keep the exact exported spelling, since Load turns it into
// the string it asks for.
#define QD_GL_MEMBER(type, member, name) type member = nullptr;
    // Declares the members in list order, the same order in which Load fills them. They start as
    // null, so a table that was never loaded holds no stray addresses, but calling through a null
    // member is still undefined behaviour. After a failed Load on a fresh table, the rows before
    // the missing function are set and that row and those after it are null. The type in a row
    // must match the function's real signature: Load casts the address with reinterpret_cast, so
    // the compiler cannot notice a wrong pairing.
    QD_GL_FUNCTIONS(QD_GL_MEMBER)
#undef QD_GL_MEMBER

    // Fetches every entry point from the current context; false with the missing name otherwise.
    bool Load(std::string& error);
};

}  // namespace qd
