#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/render/DebugLines.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderLook.h"
#include "platform/render/SunLight.h"
#include "platform/render/gl/FrameTarget.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GpuMesh.h"
#include "platform/render/gl/Matrix4.h"
#include "platform/render/gl/OutlineIndex.h"
#include "platform/render/gl/ParticleEffects.h"
#include "platform/render/gl/ShadowMap.h"
#include "platform/render/gl/SpriteVertex.h"

namespace qd {

class Camera;
class Frustum;
class GameObject;
class LineRenderer;
class MeshRenderer;
class Outline;
class RenderList;
class Scene;

// The work behind GlRenderer: reads what a frame shows from the scene's render list, then draws
// it camera by camera, each showing the layers its culling mask holds. Generated models are uploaded the first time their name is seen, render
// meshes the first time they are drawn (and let go once nothing holds them); everything a frame
// gathers goes into buffers that keep their size, so a steady scene allocates nothing.
class SceneDrawer {
public:
    SceneDrawer() = default;
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;
    ~SceneDrawer();

    bool Initialize(std::string& error);
    void Render(Scene& scene, int width, int height, int& drawCalls, int& triangles);
    void SetLook(const RenderLook& look) { look_ = look; }

private:
    // A mesh on the GPU, with the parts a camera may leave out on their own.
    struct DrawnMesh {
        GpuMesh gpu;
        std::vector<Mesh::Part> parts;
        std::weak_ptr<const Mesh> source;  // empty for the generated models
    };
    struct MeshItem {
        int mesh = -1;
        Matrix4 model;
        Vector3 centre;
        float radius = 0.0f;
        Color colour0, colour1;
        Vector3 inverseScaleSq;
        const Outline* outline = nullptr;
        int layer = 0;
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

    void AddMesh(MeshRenderer& renderer);
    int MeshId(const std::string& name);
    int RenderMeshId(const std::shared_ptr<const Mesh>& mesh);
    void ReleaseUnusedMeshes();
    void DrawCamera(const CameraItem& camera, int width, int height);
    // The lit program for this camera, opaque or blending by the materials' alpha, reading the
    // instance buffer.
    void UseLit(const Matrix4& viewProjection, Vector3 eye, bool translucent);
    void PushInstance(const MeshItem& item, bool outline);
    void BuildBatches(const std::vector<int>& visible, bool outline, std::vector<Batch>& batches);
    void DrawBatches(const std::vector<Batch>& batches);
    // Items drawn one by one, each from its slot in the instance buffer on: the visible parts,
    // neighbouring ones in one draw.
    void PushEach(const std::vector<MeshItem>& items, const Camera& camera, const Frustum& frustum,
                  std::vector<int>& visible);
    // The translucent items this camera sees, farthest first, pushed in that order.
    void PushTranslucent(const Camera& camera, const Frustum& frustum, Vector3 eye);
    void DrawEach(const std::vector<MeshItem>& items, const std::vector<int>& visible, std::size_t firstInstance,
                  const Frustum& frustum);
    void UploadStream(unsigned buffer, std::size_t& capacity, const void* data, std::size_t bytes);
    // The lit levels above the plain look (SceneDrawerLook.cpp), made on first use. False leaves
    // the plain look, which is always ready.
    bool InitializeLook(std::string& error);
    void ReleaseLook();
    // The sun's cascades around this camera, and their casters' instances pushed after the
    // camera's own; drawn into the shadow map once the instances are uploaded.
    void PushShadowCasters(const CameraItem& camera);
    void DrawShadows();
    void UseShaded(const Matrix4& viewProjection, Vector3 eye, bool translucent, bool ground);
    bool Shaded() const { return look_.quality != RenderQuality::Low && lookReady_; }
    void BuildSprites(Vector3 eye, Vector3 right, Vector3 up);
    // From Medium up the sky has clouds and a colour that follows the sun, and the water has
    // ripples, glitter and its shore; High adds four samples a pixel on edges. Set up at start,
    // drawn in place of the plain ones.
    bool InitializeDetail(std::string& error);
    void ReleaseDetail();
    bool Detailed() const { return look_.quality != RenderQuality::Low; }
    const GpuMesh& MapSunPatch();
    void UseSky(const Matrix4& viewRotationProjection);
    void UseWater(const Matrix4& viewProjection, Vector3 eye, int x, int y, int w, int h, float nearPlane,
                  float farPlane);
    // The camera's picture drawn again through its lens.
    void BendThroughLens(int x, int y, int w, int h);

    GlApi gl_;
    bool ready_ = false;
    RenderLook look_;
    GlProgram lit_, waterProgram_, outline_, sky_, sprite_;
    struct {
        int litViewProjection, litEye, litTranslucent, waterViewProjection, waterEye, waterTime, outlineViewProjection,
            outlineViewport, skyViewRotationProjection, skySun, spriteViewProjection, spriteEye;
    } u_{};

    std::vector<std::unique_ptr<DrawnMesh>> meshes_;  // null where a let-go render mesh was
    std::vector<int> freeMeshIds_;
    // The generated models by name, plain and detailed: each set is uploaded the first time its
    // level is drawn and kept, so a change of quality costs nothing after the first.
    std::array<std::unordered_map<std::string, int>, 2> meshIds_;
    std::unordered_map<const Mesh*, int> renderMeshIds_;
    GpuMesh skyDome_;
    GpuMesh sunPatch_;
    // The glow round the map's own sun, which the levels above Low draw: made again when the sun
    // moves.
    GpuMesh mapSunPatch_;
    Vector3 mapSunPatchTowards_;

    // Drawn into at Medium and up, or when a camera's lens bends its picture; null in `drawing_`
    // while the cameras draw straight into the window.
    FrameTarget target_;
    const FrameTarget* drawing_ = nullptr;
    bool reportedTarget_ = false;
    bool sawWater_ = false;
    GlProgram skyDetail_, waterDetail_, lens_;
    struct {
        int skyViewRotationProjection, skySun, skySunDir, skyClouds, skyTime, waterSunDir, waterViewProjection,
            waterEye, waterTime, waterClouds, waterRipples, waterDepth, waterTargetSize, waterNearFar, waterHasDepth,
            lensPicture, lensRect, lensAspect, lensStrength;
    } d_{};
    unsigned cloudTexture_ = 0, rippleTexture_ = 0;
    unsigned lensArray_ = 0, lensBuffer_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;

    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    unsigned spriteArray_ = 0, spriteBuffer_ = 0;
    std::size_t spriteCapacity_ = 0;

    // Gathered once a frame, drawn by every camera: instanced models, meshes drawn on their own
    // part by part (the ground), and water.
    Scene* scene_ = nullptr;
    OutlineIndex outlines_;
    std::vector<MeshItem> items_;
    std::vector<MeshItem> partedItems_;
    std::vector<MeshItem> water_;
    std::vector<MeshItem> translucent_;
    std::vector<CameraItem> cameras_;
    std::vector<LineRenderer*> lines_;
    // The debug view's segments of the frame, copied when it is gathered.
    std::vector<DebugLines::Segment> debugLines_;
    std::vector<ParticleEffects::Source> particleSources_;
    ParticleEffects particles_;
    double time_ = 0.0;
    const void* lastScene_ = nullptr;
    const void* lastApp_ = nullptr;
    double lastLoadTime_ = -1.0;

    // Rebuilt by each camera.
    std::vector<int> visible_;
    std::vector<int> outlined_;
    std::vector<int> visibleParted_;
    std::vector<int> visibleWater_;
    std::vector<int> visibleTranslucent_;
    std::vector<std::pair<float, int>> byDistance_;
    std::vector<InstanceData> instances_;
    std::vector<Batch> opaqueBatches_, outlineBatches_;
    std::vector<SpriteVertex> sprites_;
    // The lit levels: [0] medium, [1] high.
    struct ShadedLocations {
        int viewProjection, eye, shadow0, shadow1, normalOffset, sunTo, sunLight, skyLight, groundLight, specular,
            translucent, ground, grassy, shore, shadowTexel, shadowMap, detail;
    };
    bool lookTried_ = false, lookReady_ = false;
    GlProgram shaded_[2], shadowProgram_;
    ShadedLocations su_[2]{};
    int shadowLight_ = -1;
    ShadowMap shadows_[2];
    unsigned detailTexture_ = 0;
    SunLight sun_ = SunLight::Default();
    std::string sunScene_;
    ShadowMap::Cascade cascades_[ShadowMap::kMostCascades];
    std::vector<Batch> shadowBatches_[ShadowMap::kMostCascades];
    std::vector<int> shadowParted_[ShadowMap::kMostCascades];
    std::size_t shadowPartedFirst_[ShadowMap::kMostCascades]{};
    std::vector<int> shadowVisible_;
    bool drawCascade_[ShadowMap::kMostCascades]{};
    long long frame_ = 0, farDrawnFrame_ = -2;
    const void* farScene_ = nullptr;
    double farLoadTime_ = -1.0;
    float shore_ = -1e6f;
    float grassy_ = 1.0f;
    int drawCalls_ = 0;
    long long triangles_ = 0;
    bool reportedError_ = false;
};

}  // namespace qd
