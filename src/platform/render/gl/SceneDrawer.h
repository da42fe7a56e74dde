#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GpuMesh.h"
#include "platform/render/gl/Matrix4.h"
#include "platform/render/gl/ParticleEffects.h"
#include "platform/render/gl/SpriteVertex.h"
#include "platform/render/gl/TerrainMesh.h"

namespace qd {

class Camera;
class GameObject;
class HeightfieldCollider;
class LineRenderer;
class MeshRenderer;
class Outline;
class Scene;

// The work behind GlRenderer: gathers what a frame shows, then draws it camera by camera.
// Models are generated and uploaded the first time their name is seen; everything a frame
// gathers goes into buffers that keep their size, so a steady scene allocates nothing.
class SceneDrawer {
public:
    SceneDrawer() = default;
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;
    ~SceneDrawer();

    bool Initialize(std::string& error);
    void Render(Scene& scene, int width, int height, int& drawCalls, int& triangles);

private:
    struct MeshItem {
        int mesh = -1;
        Matrix4 model;
        Vector3 centre;
        float radius = 0.0f;
        Color colour0, colour1;
        Vector3 inverseScaleSq;
        const Outline* outline = nullptr;
    };
    struct WaterItem {
        Matrix4 model;
        Vector3 centre;
        float radius = 0.0f;
        Color colour;
        Vector3 inverseScaleSq;
    };
    struct Terrain {
        Ref<const HeightfieldCollider> field;
        const void* heights = nullptr;
        int countX = 0, countZ = 0;
        float sizeX = 0, sizeZ = 0, first = 0, last = 0, middle = 0;
        GpuMesh gpu;
        std::vector<TerrainMesh::Chunk> chunks;
    };
    struct TerrainItem {
        Terrain* terrain = nullptr;
        Matrix4 model;
        Color colour;
    };
    struct CameraItem {
        Camera* camera = nullptr;
        Vector3 position;
        Quaternion rotation;
        int order = 0;
    };
    struct Batch {
        int mesh = -1;
        std::size_t first = 0;
        int count = 0;
    };

    void Gather(GameObject& object, const Outline* outline);
    void AddMesh(MeshRenderer& renderer, GameObject& object, const Outline* outline);
    void AddTerrain(MeshRenderer& renderer, GameObject& object);
    void AddWater(MeshRenderer& renderer, GameObject& object);
    int MeshId(const std::string& name);
    void DrawCamera(const CameraItem& camera, int width, int height);
    void BuildBatches(const std::vector<int>& visible, bool outline, std::vector<Batch>& batches);
    void DrawBatches(const std::vector<Batch>& batches);
    void UploadStream(unsigned buffer, std::size_t& capacity, const void* data, std::size_t bytes);
    void BuildSprites(Vector3 eye, Vector3 right, Vector3 up);

    GlApi gl_;
    bool ready_ = false;
    GlProgram lit_, waterProgram_, outline_, sky_, sprite_;
    struct {
        int litViewProjection, litEye, waterViewProjection, waterEye, waterTime, outlineViewProjection, outlineViewport,
            skyViewRotationProjection, skySun, spriteViewProjection, spriteEye;
    } u_{};

    std::unordered_map<std::string, int> meshIds_;
    std::vector<std::unique_ptr<GpuMesh>> meshes_;
    GpuMesh unitSquare_;
    GpuMesh skyDome_;
    GpuMesh sunPatch_;
    std::vector<std::unique_ptr<Terrain>> terrains_;

    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    unsigned spriteArray_ = 0, spriteBuffer_ = 0;
    std::size_t spriteCapacity_ = 0;

    // Gathered once a frame, drawn by every camera.
    Scene* scene_ = nullptr;
    std::vector<MeshItem> items_;
    std::vector<WaterItem> water_;
    std::vector<TerrainItem> terrainItems_;
    std::vector<CameraItem> cameras_;
    std::vector<LineRenderer*> lines_;
    std::vector<ParticleEffects::Source> particleSources_;
    ParticleEffects particles_;
    double time_ = 0.0;
    const void* lastScene_ = nullptr;
    const void* lastApp_ = nullptr;
    double lastLoadTime_ = -1.0;

    // Rebuilt by each camera.
    std::vector<int> visible_;
    std::vector<int> outlined_;
    std::vector<InstanceData> instances_;
    std::vector<Batch> opaqueBatches_, outlineBatches_;
    std::vector<SpriteVertex> sprites_;
    int drawCalls_ = 0;
    long long triangles_ = 0;
    bool reportedError_ = false;
};

}  // namespace qd
