/*
 * Moves a mesh into OpenGL buffers and records its vertex layout in a vertex array. Upload creates
 * the three objects, BindInstances later points the per-object attributes into an instance buffer,
 * and Release deletes them. A null gl_ marks a mesh that owns nothing.
 */
#include "platform/render/gl/GpuMesh.h"

#include <utility>

namespace qd {

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
    if (this != &other) {
        // Frees this mesh's own objects before taking the other's, which is left empty so that its
        // destructor deletes nothing.
        Release();
        gl_ = std::exchange(other.gl_, nullptr);
        vao_ = std::exchange(other.vao_, 0);
        vbo_ = std::exchange(other.vbo_, 0);
        ibo_ = std::exchange(other.ibo_, 0);
        indexCount_ = std::exchange(other.indexCount_, 0);
        boundsCentre_ = other.boundsCentre_;
        boundsRadius_ = other.boundsRadius_;
    }
    return *this;
}

GpuMesh::~GpuMesh() { Release(); }

// Can be called repeatedly, since it ends by clearing gl_. The context that owns the objects must
// be current.
void GpuMesh::Release() {
    if (!gl_) return;
    if (vao_) gl_->DeleteVertexArrays(1, &vao_);
    if (vbo_) gl_->DeleteBuffers(1, &vbo_);
    if (ibo_) gl_->DeleteBuffers(1, &ibo_);
    vao_ = vbo_ = ibo_ = 0;
    indexCount_ = 0;
    gl_ = nullptr;
}

void GpuMesh::Upload(const GlApi& gl, const Mesh& data, bool instanced) {
    Release();
    gl_ = &gl;
    indexCount_ = static_cast<std::uint32_t>(data.indices.size());
    boundsCentre_ = data.boundsCentre;
    boundsRadius_ = data.boundsRadius;
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vbo_);
    gl.GenBuffers(1, &ibo_);
    // Bound before the index buffer, because the vertex array records that binding.
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                  data.vertices.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                  data.indices.data(), GL_STATIC_DRAW);
    const auto attribute = [&](unsigned slot, int size, std::size_t offset) {
        gl.EnableVertexAttribArray(slot);
        gl.VertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                               reinterpret_cast<const void*>(offset));
    };
    attribute(kAttrPosition, 3, offsetof(MeshVertex, px));
    attribute(kAttrNormal, 3, offsetof(MeshVertex, nx));
    attribute(kAttrColour, 4, offsetof(MeshVertex, r));
    attribute(kAttrOutlineNormal, 3, offsetof(MeshVertex, ox));
    if (instanced) {
        // A divisor of 1 advances these slots once per instance instead of once per vertex. Their
        // pointers are left to BindInstances.
        for (unsigned slot = kAttrModel; slot <= kAttrExtra; ++slot) {
            gl.EnableVertexAttribArray(slot);
            gl.VertexAttribDivisor(slot, 1);
        }
    }
    gl.BindVertexArray(0);
}

// The mesh's vertex array and the instance buffer must both be bound, as the pointers are stored
// in the one and refer to the other.
void GpuMesh::BindInstances(std::size_t offset) const {
    const GLsizei stride = sizeof(InstanceData);
    const auto at = [&](unsigned slot, std::size_t field) {
        gl_->VertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset + field));
    };
    // A matrix takes four slots of four floats: column 2 goes to slot 6, 32 bytes into the record.
    for (unsigned c = 0; c < 4; ++c) at(kAttrModel + c, offsetof(InstanceData, model) + c * 4 * sizeof(float));
    at(kAttrColour0, offsetof(InstanceData, colour0));
    at(kAttrColour1, offsetof(InstanceData, colour1));
    at(kAttrExtra, offsetof(InstanceData, extra));
}

}  // namespace qd
