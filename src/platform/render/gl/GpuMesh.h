#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/render/Mesh.h"
#include "platform/render/gl/GlApi.h"

namespace qd {

// Per-object values of an instanced draw, read by the vertex shaders as attributes 4-10.
struct InstanceData {
    float model[16];
    float colour0[4];
    float colour1[4];
    // xyz: 1 / scale² per axis, which turns the model matrix into the normal matrix of a
    // scaled object; w: the outline width in pixels.
    float extra[4];
};

// Shader attribute slots shared by every program that draws meshes.
enum MeshAttribute : unsigned {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrColour = 2,
    kAttrOutlineNormal = 3,
    kAttrModel = 4,  // four columns: 4..7
    kAttrColour0 = 8,
    kAttrColour1 = 9,
    kAttrExtra = 10,
};

// A model uploaded once: vertices, indices and a vertex array that reads per-object values from
// whatever instance buffer is bound when it is drawn.
class GpuMesh {
public:
    GpuMesh() = default;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    GpuMesh(GpuMesh&& other) noexcept { *this = static_cast<GpuMesh&&>(other); }
    GpuMesh& operator=(GpuMesh&& other) noexcept;
    ~GpuMesh();

    // `instanced`: the instance attributes come from a buffer; otherwise they are the constant
    // values the caller sets before drawing.
    void Upload(const GlApi& gl, const Mesh& data, bool instanced);
    void Release();
    // Points the instance attributes at `offset` bytes into the bound instance buffer.
    void BindInstances(std::size_t offset) const;

    unsigned VertexArray() const { return vao_; }
    std::uint32_t IndexCount() const { return indexCount_; }
    Vector3 BoundsCentre() const { return boundsCentre_; }
    float BoundsRadius() const { return boundsRadius_; }

private:
    const GlApi* gl_ = nullptr;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    std::uint32_t indexCount_ = 0;
    Vector3 boundsCentre_;
    float boundsRadius_ = 0.0f;
};

}  // namespace qd
