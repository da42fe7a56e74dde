/*
 * Draws a scene's models, sky, water, lines and particles through OpenGL, one camera after
 * another. Initialize must succeed once with a context current; Render then gathers what the scene
 * shows into per-frame lists, orders the cameras by depth and hands each to DrawCamera. DrawCamera
 * culls those lists against its own view, packs the instance data of what is left into one shared
 * array, uploads it once and draws in a fixed order: opaque models, outlines, sky, water,
 * translucent models, then lines and particles. The picture goes straight to the window or, when
 * smooth edges, the shore or a lens need it, to an off-screen target presented at the end of the
 * frame. Mesh ids are indexes into one list of uploaded meshes, and the lists, batches and draws
 * all refer to models by them.
 */
#include "platform/render/gl/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Numeric.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderList.h"
#include "platform/render/gl/Frustum.h"
#include "platform/render/gl/OutlineIndex.h"
#include "platform/render/gl/ProceduralModels.h"
#include "platform/render/gl/ShaderSources.h"
#include "platform/render/gl/ShaderText.h"
#include "platform/render/gl/SkyShaders.h"
#include "platform/render/gl/SkyTextures.h"

namespace qd {

namespace {

// Half the width of a debug view's segment for each metre from the eye: about two pixels wide
// across a 720-pixel picture of 90 degrees.
constexpr float kDebugLineHalfWidth = 0.003f;

std::string Source(const char* body) { return ShaderText("", body); }

// The detailed sky and water take the map's own sun, which the shaded meshes' light comes from,
// as a uniform; the plain look keeps the one sun it has always had, built in.
std::string DetailSource(const char* body) {
    // GLSL wants the version line before anything else, so it opens the string. The define follows
    // it so that wherever the later pieces name kSunDir they read the uniform instead.
    std::string s = "#version 330 core\nuniform vec3 uSunDir;\n#define kSunDir uSunDir\n";
    s += shaders::kAtmosphere;
    s += shaders::kSkyDetail;
    s += body;
    return s;
}

// Samples a pixel for the smooth edges of each look. The software rasteriser pays for the
// samples as much as for the rest of the picture (two cost it as much as four), so only High
// asks for them.
int EdgeSamples(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low:
        case RenderQuality::Medium:
            return 0;
        case RenderQuality::High:
            return 4;
    }
    // Reached only by a value that none of the cases names; it gets no extra samples.
    return 0;
}

// How far the lens bends: the corners of a 16:9 picture reach a quarter farther out than the
// flat view's. The picture is drawn that much wider first, so the middle keeps its scale; more
// would blur the middle, drawn from fewer pixels.
constexpr float kLensStrength = 0.06f;

// The vertical field of view to draw a lens camera's picture with before it is bent.
float LensDrawnFieldOfView(float fieldOfView, float aspect) {
    // A point's distance from the picture's middle goes with the tangent of its angle, so the
    // tangent is widened and not the angle. At 16:9 the factor is 1 + 0.06 * (3.16 + 1), about
    // 1.25; a 60 degree view then has a half tangent of 0.577 * 1.25 = 0.72 and is drawn at about
    // 71.6 degrees.
    const float widen = 1.0f + kLensStrength * (aspect * aspect + 1.0f);
    const float half = std::atan(std::tan(fieldOfView * 0.5f * Numeric::Deg2Rad) * widen);
    // The tangent grows without bound towards 180 degrees, so the widened view stops at 170. At
    // 16:9 that limit is met from about 167 degrees upward.
    return std::min(half * 2.0f * Numeric::Rad2Deg, 170.0f);
}

// Both sides are powers of two, so the mip levels halve evenly down to one texel: nine levels for
// 256, eight for 128.
constexpr int kCloudTextureSize = 256;
constexpr int kRippleTextureSize = 128;

// Columns lie one after another in the array, so column 1 is read from elements 4, 5 and 6. For a
// rotation-and-scale matrix a column's length is the scale along that axis; the translation in the
// last column is not touched.
float ColumnLengthSq(const Matrix4& m, int c) {
    return m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] + m.m[c * 4 + 2] * m.m[c * 4 + 2];
}

// 1 / scale² per axis of a rotation-and-scale matrix, and whether no axis is squashed flat.
bool InverseScaleSq(const Matrix4& m, Vector3& out) {
    const float x = ColumnLengthSq(m, 0), y = ColumnLengthSq(m, 1), z = ColumnLengthSq(m, 2);
    // The lengths are squared, so this limit stands for a scale of one millionth. It keeps the
    // divisions below finite; on false `out` is left as it was and AddMesh drops the object.
    if (x < 1e-12f || y < 1e-12f || z < 1e-12f) return false;
    out = {1.0f / x, 1.0f / y, 1.0f / z};
    return true;
}

float MaxScale(const Vector3& inverseScaleSq) {
    return 1.0f / std::sqrt(std::min({inverseScaleSq.x, inverseScaleSq.y, inverseScaleSq.z}));
}

void Put(float* dst, const Color& c) {
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
    dst[3] = c.a;
}

// An index past the end takes the last material, so a renderer with a single material gets the
// same colour for both of its slots. The empty list is answered first because size() - 1 would
// wrap round to a huge number.
Color MaterialColour(const MeshRenderer& r, std::size_t i) {
    if (r.materials.empty()) return Color::White();
    return r.materials[std::min(i, r.materials.size() - 1)].color;
}

}  // namespace

// Does nothing unless Initialize ran to its end, since ready_ is set there last. The context has
// to be current still, because the deletes act on whichever context is current.
SceneDrawer::~SceneDrawer() {
    if (!ready_) return;
    ReleaseLook();
    meshes_.clear();
    skyDome_.Release();
    sunPatch_.Release();
    mapSunPatch_.Release();
    ReleaseDetail();
    if (instanceBuffer_) gl_.DeleteBuffers(1, &instanceBuffer_);
    if (spriteBuffer_) gl_.DeleteBuffers(1, &spriteBuffer_);
    if (spriteArray_) gl_.DeleteVertexArrays(1, &spriteArray_);
}

// Needs a current OpenGL context. It stops at the first step that fails, leaves the reason in
// `error` and leaves ready_ false, which makes Render return at once.
bool SceneDrawer::Initialize(std::string& error) {
    if (!gl_.Load(error)) return false;
    GLint major = 0, minor = 0;
    gl_.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl_.GetIntegerv(GL_MINOR_VERSION, &minor);
    // Folds the version into one number, so 3.2 becomes 32 and is refused while 3.3 and 4.1 become
    // 33 and 41 and pass.
    if (major * 10 + minor < 33) {
        const char* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
        error = std::string("OpenGL 3.3 is needed, the context offers ") + (version ? version : "an unknown version");
        return false;
    }
    // The chain stops at the first program that fails to build, so `error` tells of that one. The
    // richer sky, water and lens programs are built further down by InitializeDetail, and the lit
    // levels wait until Render first needs them.
    if (!lit_.Build(gl_, "lit", Source(shaders::kSurfaceVertex), Source(shaders::kLitFragment), error) ||
        !waterProgram_.Build(gl_, "water", Source(shaders::kSurfaceVertex), Source(shaders::kWaterFragment), error) ||
        !outline_.Build(gl_, "outline", Source(shaders::kOutlineVertex), Source(shaders::kOutlineFragment), error) ||
        !sky_.Build(gl_, "sky", Source(shaders::kSkyVertex), Source(shaders::kSkyFragment), error) ||
        !sprite_.Build(gl_, "sprite", Source(shaders::kSpriteVertex), Source(shaders::kSpriteFragment), error))
        return false;
    // Uniform locations are fixed once a program is linked, so they are looked up here once and
    // not on each draw.
    u_.litViewProjection = lit_.Uniform("uViewProjection");
    u_.litEye = lit_.Uniform("uEye");
    u_.litTranslucent = lit_.Uniform("uTranslucent");
    u_.waterViewProjection = waterProgram_.Uniform("uViewProjection");
    u_.waterEye = waterProgram_.Uniform("uEye");
    u_.waterTime = waterProgram_.Uniform("uTime");
    u_.outlineViewProjection = outline_.Uniform("uViewProjection");
    u_.outlineViewport = outline_.Uniform("uViewport");
    u_.skyViewRotationProjection = sky_.Uniform("uViewRotationProjection");
    u_.skySun = sky_.Uniform("uSun");
    u_.spriteViewProjection = sprite_.Uniform("uViewProjection");
    u_.spriteEye = sprite_.Uniform("uEye");

    gl_.GenBuffers(1, &instanceBuffer_);
    skyDome_.Upload(gl_, ProceduralModels::SkyDome(), false);
    // Covers 20 degrees to each side of the sun built into the plain look. The sky meshes are
    // uploaded with false and drawn singly, whereas the models are uploaded with true and drawn
    // instanced.
    sunPatch_.Upload(gl_, ProceduralModels::SkyPatch(shaders::kSunDirection, 20.0f), false);

    gl_.GenVertexArrays(1, &spriteArray_);
    gl_.GenBuffers(1, &spriteBuffer_);
    gl_.BindVertexArray(spriteArray_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    // The three attributes are the position, the premultiplied colour and the pair that ends in
    // the offset across the band, as BuildSprites fills them. Each pointer call records the buffer
    // bound at that moment, so the sprite buffer must be bound first; later uploads replace its
    // store but keep its name, so this array stays valid.
    const GLsizei stride = sizeof(SpriteVertex);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteVertex, x)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteVertex, r)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteVertex, u)));
    gl_.BindVertexArray(0);
    gl_.BindBuffer(GL_ARRAY_BUFFER, 0);
    if (!InitializeDetail(error)) return false;
    if (gl_.GetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error while setting up the renderer";
        return false;
    }
    ready_ = true;
    return true;
}

// Finds or builds the model of that name for the present quality. The plain and the detailed
// models have a map each, so changing the quality does not hand out the other level's mesh, and
// going back finds the earlier one still uploaded.
int SceneDrawer::MeshId(const std::string& name) {
    const bool detailed = look_.quality != RenderQuality::Low;
    auto& ids = meshIds_[detailed ? 1 : 0];
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    int id = -1;
    if (auto data = ProceduralModels::Build(name, detailed)) {
        auto mesh = std::make_unique<DrawnMesh>();
        mesh->gpu.Upload(gl_, *data, true);
        meshes_.push_back(std::move(mesh));
        id = static_cast<int>(meshes_.size()) - 1;
    } else if (scene_ && !meshIds_[detailed ? 0 : 1].contains(name)) {
        // Skipped when the other level's map already knows the name, so a change of quality does
        // not repeat the warning.
        scene_->GetApp().GetLog().Warning("no model called \"" + name + "\"; its objects are not drawn");
    }
    // A missing model is remembered as -1 too; otherwise it would be built again and warned about
    // on every frame.
    ids.emplace(name, id);
    return id;
}

// Finds or uploads a mesh that a renderer holds itself, keyed by the mesh's address. An empty mesh
// gives -1, which AddMesh takes as nothing to draw.
int SceneDrawer::RenderMeshId(const std::shared_ptr<const Mesh>& mesh) {
    if (mesh->indices.empty()) return -1;
    // Every mesh known here is alive (ReleaseUnusedMeshes ran first), so no newer one can live
    // at a known one's address.
    if (auto it = renderMeshIds_.find(mesh.get()); it != renderMeshIds_.end()) return it->second;
    auto drawn = std::make_unique<DrawnMesh>();
    drawn->gpu.Upload(gl_, *mesh, true);
    drawn->parts = mesh->parts;
    // Held without keeping the mesh alive, which is how ReleaseUnusedMeshes can tell that its last
    // owner has let go.
    drawn->source = mesh;
    int id = 0;
    if (freeMeshIds_.empty()) {
        id = static_cast<int>(meshes_.size());
        meshes_.push_back(std::move(drawn));
    } else {
        // Ids are positions in meshes_, so the list is never closed up; a slot emptied by
        // ReleaseUnusedMeshes is filled again instead. If mesh 5 goes, the next new mesh becomes 5
        // and the others keep their ids.
        id = freeMeshIds_.back();
        freeMeshIds_.pop_back();
        meshes_[static_cast<std::size_t>(id)] = std::move(drawn);
    }
    renderMeshIds_.emplace(mesh.get(), id);
    return id;
}

// Render meshes go with the last renderer that held them.
void SceneDrawer::ReleaseUnusedMeshes() {
    for (auto it = renderMeshIds_.begin(); it != renderMeshIds_.end();) {
        if (!meshes_[static_cast<std::size_t>(it->second)]->source.expired()) {
            ++it;
            continue;
        }
        // Leaves an empty slot behind. The map entry has to go with it, or a new mesh at the same
        // address would be given an id that no longer has a mesh.
        meshes_[static_cast<std::size_t>(it->second)].reset();
        freeMeshIds_.push_back(it->second);
        it = renderMeshIds_.erase(it);
    }
}

// Turns a renderer into an item with its world matrix, bounds and colours, and puts it in the one
// list that suits how it is drawn. A mesh held by the renderer comes before a model name.
void SceneDrawer::AddMesh(MeshRenderer& renderer) {
    const int id = renderer.renderMesh ? RenderMeshId(renderer.renderMesh) : MeshId(renderer.mesh);
    if (id < 0) return;
    const DrawnMesh& mesh = *meshes_[static_cast<std::size_t>(id)];
    const Transform& t = renderer.GetTransform();
    MeshItem item;
    item.mesh = id;
    item.model = Matrix4::Trs(t.GetPosition(), t.GetRotation(), t.GetLossyScale());
    // An object squashed flat along an axis is not drawn, as it has no finite inverse scale to
    // pass on.
    if (!InverseScaleSq(item.model, item.inverseScaleSq)) return;
    item.centre = item.model.TransformPoint(mesh.gpu.BoundsCentre());
    // The largest scale is used for all directions, so the sphere still encloses the mesh when it
    // is stretched unevenly: a radius of 1.5 under scales 1, 2 and 4 becomes 6. A smaller radius
    // could cull something still partly in view.
    item.radius = mesh.gpu.BoundsRadius() * MaxScale(item.inverseScaleSq);
    item.colour0 = MaterialColour(renderer, 0);
    item.colour1 = MaterialColour(renderer, 1);
    item.layer = renderer.GetGameObject().GetLayer();
    // The first material decides for the whole object. Water and translucency are tested before
    // the parts, so such a mesh goes in their list even when it has parts; DrawEach deals with
    // those in any list it is given.
    const Material::Shading shading =
        renderer.materials.empty() ? Material::Shading::Lit : renderer.materials.front().shading;
    if (shading == Material::Shading::Water) {
        water_.push_back(item);
    } else if (shading == Material::Shading::Translucent) {
        translucent_.push_back(item);
    } else if (!mesh.parts.empty()) {
        partedItems_.push_back(item);
    } else {
        // Only models in items_ are asked about an outline, because DrawCamera builds its outline
        // batches from that list alone.
        item.outline = outlines_.Of(renderer.GetGameObject());
        items_.push_back(item);
    }
}

void SceneDrawer::Render(Scene& scene, int width, int height, int& drawCalls, int& triangles) {
    drawCalls_ = 0;
    triangles_ = 0;
    if (!ready_ || width <= 0 || height <= 0) return;
    scene_ = &scene;
    ++frame_;
    // The lit levels are made the first time one is asked for, so that the plain look starts as
    // quickly as it always did. Without them every level draws the plain look.
    if (look_.quality != RenderQuality::Low && !lookTried_) {
        // Set before the attempt, so levels that fail to start are not tried again on the next
        // frame.
        lookTried_ = true;
        // An error left by the user interface's drawing is not the lit levels' own.
        for (int stale = 0; stale < 8 && gl_.GetError() != GL_NO_ERROR; ++stale) continue;
        std::string why;
        lookReady_ = InitializeLook(why);
        if (gl_.GetError() != GL_NO_ERROR) {
            lookReady_ = false;
            why = "OpenGL reported an error";
        }
        if (!lookReady_) scene.GetApp().GetLog().Warning("drawing the plain look only: " + why);
    }
    // The lists are refilled from the scene on each call, but clearing a vector keeps its memory,
    // so a steady scene soon stops allocating here.
    items_.clear();
    partedItems_.clear();
    water_.clear();
    translucent_.clear();
    cameras_.clear();
    lines_.clear();
    particleSources_.clear();
    ReleaseUnusedMeshes();
    RenderList& list = scene.GetRenderList();
    // Has to come before the renderers are added, as AddMesh looks its outlines up in what is
    // gathered here.
    outlines_.Gather(list);
    for (MeshRenderer* renderer : list.Items<MeshRenderer>())
        if (RenderList::Shows(*renderer)) AddMesh(*renderer);
    for (Camera* camera : list.Items<Camera>()) {
        if (!RenderList::Shows(*camera)) continue;
        const Transform& t = camera->GetTransform();
        // The last value is the camera's place in the list, taken before it is added: 0, 1, 2 and
        // so on. The sort below needs it to settle equal depths, since std::sort does not keep
        // their order.
        cameras_.push_back({camera, t.GetPosition(), t.GetRotation(), static_cast<int>(cameras_.size())});
    }
    for (LineRenderer* line : list.Items<LineRenderer>())
        if (RenderList::Shows(*line) && line->PositionCount() >= 2) lines_.push_back(line);
    debugLines_ = scene.GetApp().GetDebugLines().Segments();
    for (ParticleSystem* system : list.Items<ParticleSystem>())
        if (RenderList::Shows(*system)) particleSources_.push_back({system, system->GetTransform().GetPosition()});

    // Particles belong to the scene they flew in. A new scene may sit at the old one's address,
    // so its load time and the clock tell them apart too.
    const Time& clock = scene.GetApp().GetTime();
    const double now = clock.TimeSinceStart();
    // The clock's reading at the moment the scene loaded: 12.5 seconds since the start and 2.5
    // since the load give 10. A clock that has gone backwards is caught separately, by comparing
    // with the last frame's time.
    const double loadedAt = now - clock.TimeSinceSceneLoad();
    if (&scene != lastScene_ || &scene.GetApp() != lastApp_ || loadedAt != lastLoadTime_ || now < time_)
        particles_.Clear();
    lastScene_ = &scene;
    lastApp_ = &scene.GetApp();
    lastLoadTime_ = loadedAt;
    time_ = now;
    // Follows the check above, so a new scene starts with its own particles and none of the old
    // one's.
    particles_.Update(time_, particleSources_);

    // Equal depths keep the order they were switched on in (std::stable_sort would allocate).
    std::sort(cameras_.begin(), cameras_.end(), [](const CameraItem& a, const CameraItem& b) {
        return a.camera->depth != b.camera->depth ? a.camera->depth < b.camera->depth : a.order < b.order;
    });

    // Null means drawing straight to the window. It stays so if no camera or quality needs the
    // target, or if the context refuses it, and then DrawCamera skips the lens and UseWater tells
    // its shader that there is no depth.
    drawing_ = nullptr;
    const bool bent = std::any_of(cameras_.begin(), cameras_.end(), [](const CameraItem& c) { return c.camera->lens; });
    // The shore needs the depth behind the water, which the window's own buffer cannot give.
    // Whether a camera sees water is known once it draws, so the last frame's answer decides:
    // water coming into view lacks its shore for one frame, and a view without water costs
    // nothing more.
    const int samples = EdgeSamples(look_.quality);
    const bool shore = Detailed() && sawWater_;
    // Cleared after it has been read for this frame; DrawCamera sets it again when a camera has
    // water in view, ready for the next frame.
    sawWater_ = false;
    if (samples > 0 || bent || shore) {
        if (target_.Prepare(gl_, width, height, samples)) {
            drawing_ = &target_;
        } else if (!reportedTarget_) {
            reportedTarget_ = true;
            scene.GetApp().GetLog().Warning(
                "this OpenGL context refuses an off-screen picture: no smooth edges, shore or lens");
        }
    }
    targetWidth_ = width;
    targetHeight_ = height;
    // The window is bound first, so it is what gets drawn to when there is no target to bind over
    // it.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (drawing_) drawing_->Bind();
    // Clearing obeys the scissor and the write masks, so whatever earlier drawing left in them has
    // to be undone first, or parts of the buffers would keep their old contents.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.DepthMask(GL_TRUE);
    gl_.StencilMask(0xFF);
    gl_.Viewport(0, 0, width, height);
    gl_.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl_.ClearDepth(1.0);
    gl_.ClearStencil(0);
    // The sky repaints every pixel a camera covers, so the colour only needs clearing where
    // no camera fills the whole screen.
    const bool covered = std::any_of(cameras_.begin(), cameras_.end(), [](const CameraItem& c) {
        // Asks for one camera that covers the whole picture by itself. Two cameras with a half
        // each do not count, and the colour is then cleared as well, which costs time but changes
        // nothing they draw.
        const Rect& r = c.camera->rect;
        return r.x <= 0.0f && r.y <= 0.0f && r.x + r.width >= 1.0f && r.y + r.height >= 1.0f;
    });
    gl_.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | (covered ? 0u : GL_COLOR_BUFFER_BIT));

    gl_.FrontFace(GL_CW);  // our models face out by the left-handed rule
    for (const CameraItem& camera : cameras_) DrawCamera(camera, width, height);

    // Puts the state changed above back to OpenGL's defaults, so that what draws next in this
    // context does not inherit culling, blending or the reversed front face.
    gl_.BindVertexArray(0);
    gl_.UseProgram(0);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_BLEND);
    gl_.Disable(GL_STENCIL_TEST);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.DepthMask(GL_TRUE);
    gl_.FrontFace(GL_CCW);
    gl_.Viewport(0, 0, width, height);
    if (drawing_) drawing_->Present();
    drawing_ = nullptr;
    if (gl_.GetError() != GL_NO_ERROR && !reportedError_) {
        reportedError_ = true;
        scene.GetApp().GetLog().Warning("OpenGL reported an error while drawing the scene");
    }
    // The pointer is good only during this call; MeshId tests it before reaching for the log.
    scene_ = nullptr;
    drawCalls = drawCalls_;
    // Counted in 64 bits, as instances multiply quickly, and capped at the largest int instead of
    // wrapping to a negative number.
    triangles = static_cast<int>(std::min<long long>(triangles_, 0x7FFFFFFF));
}

void SceneDrawer::UploadStream(unsigned buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    gl_.BindBuffer(GL_ARRAY_BUFFER, buffer);
    // Grows at least twofold, so a slowly growing scene does not change the size on each frame:
    // with 1000 bytes held, a need for 1200 makes 2000, and a need for 5000 makes 5000. It does
    // not shrink again. The buffer is left bound.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    // A fresh store each time, so the driver never waits for the previous camera's draws.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Adds one entry to the shared instance array. Its position there is how the batches and DrawEach
// find it again, so the order of these calls matters. With `outline` set the item must have an
// outline, which DrawCamera ensures by listing only such items.
void SceneDrawer::PushInstance(const MeshItem& item, bool outline) {
    InstanceData& d = instances_.emplace_back();
    std::copy(std::begin(item.model.m), std::end(item.model.m), d.model);
    if (outline) {
        Put(d.colour0, item.outline->outlineColor);
        Put(d.colour1, item.outline->outlineColor);
    } else {
        Put(d.colour0, item.colour0);
        Put(d.colour1, item.colour1);
    }
    d.extra[0] = item.inverseScaleSq.x;
    d.extra[1] = item.inverseScaleSq.y;
    d.extra[2] = item.inverseScaleSq.z;
    // The fourth number carries the outline's width; the ordinary draws get zero there.
    d.extra[3] = outline ? item.outline->outlineWidth : 0.0f;
}

// Joins neighbours of the same mesh into one batch, so `visible` should come sorted by mesh. With
// an empty instance array, meshes 2, 2, 5 give a batch of two from instance 0 and a batch of one
// from instance 2. Unsorted input would draw the same things in more calls.
void SceneDrawer::BuildBatches(const std::vector<int>& visible, bool outline, std::vector<Batch>& batches) {
    batches.clear();
    for (const int index : visible) {
        const MeshItem& item = items_[static_cast<std::size_t>(index)];
        if (batches.empty() || batches.back().mesh != item.mesh) batches.push_back({item.mesh, instances_.size(), 0});
        ++batches.back().count;
        PushInstance(item, outline);
    }
}

// The caller must already have chosen the program and bound the instance buffer, which holds the
// data these batches count into.
void SceneDrawer::DrawBatches(const std::vector<Batch>& batches) {
    for (const Batch& b : batches) {
        const GpuMesh& mesh = meshes_[static_cast<std::size_t>(b.mesh)]->gpu;
        gl_.BindVertexArray(mesh.VertexArray());
        // OpenGL 3.3 has no draw call that starts at a given instance, so the instance attributes
        // are pointed at the batch's first entry, as a byte offset, before each draw.
        mesh.BindInstances(b.first * sizeof(InstanceData));
        gl_.DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.IndexCount()), GL_UNSIGNED_INT, nullptr,
                                  b.count);
        ++drawCalls_;
        triangles_ += static_cast<long long>(mesh.IndexCount() / 3) * b.count;
    }
}

// Adds the items this camera sees, one instance each and in list order, so that visible[k] belongs
// to instance first + k. The caller has to note the array's size beforehand, as DrawEach needs it
// for `first`.
void SceneDrawer::PushEach(const std::vector<MeshItem>& items, const Camera& camera, const Frustum& frustum,
                           std::vector<int>& visible) {
    visible.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!camera.Shows(items[i].layer) || !frustum.SphereVisible(items[i].centre, items[i].radius)) continue;
        visible.push_back(static_cast<int>(i));
        PushInstance(items[i], false);
    }
}

void SceneDrawer::PushTranslucent(const Camera& camera, const Frustum& frustum, Vector3 eye) {
    byDistance_.clear();
    for (std::size_t i = 0; i < translucent_.size(); ++i) {
        const MeshItem& m = translucent_[i];
        if (!camera.Shows(m.layer) || !frustum.SphereVisible(m.centre, m.radius)) continue;
        // Squared distances sort the same way as distances, so the root is saved. Each object is
        // placed by its centre as a whole; its triangles are not sorted among themselves.
        byDistance_.emplace_back((m.centre - eye).SqrMagnitude(), static_cast<int>(i));
    }
    // Blended over what is behind them, so what lies farther is drawn first.
    std::sort(byDistance_.begin(), byDistance_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    visibleTranslucent_.clear();
    for (const auto& [distance, index] : byDistance_) {
        visibleTranslucent_.push_back(index);
        // Added after sorting, so the instances lie in drawing order and DrawEach can walk both
        // lists in step.
        PushInstance(translucent_[static_cast<std::size_t>(index)], false);
    }
}

// Draws the items one by one, not in instanced groups, so that each can leave out the parts this
// camera cannot see. `firstInstance` is the array's size from before the matching PushEach or
// PushTranslucent.
void SceneDrawer::DrawEach(const std::vector<MeshItem>& items, const std::vector<int>& visible,
                           std::size_t firstInstance, const Frustum& frustum) {
    for (std::size_t k = 0; k < visible.size(); ++k) {
        const MeshItem& item = items[static_cast<std::size_t>(visible[k])];
        const DrawnMesh& mesh = *meshes_[static_cast<std::size_t>(item.mesh)];
        gl_.BindVertexArray(mesh.gpu.VertexArray());
        mesh.gpu.BindInstances((firstInstance + k) * sizeof(InstanceData));
        std::uint32_t runFirst = 0, runCount = 0;
        // Draws the run gathered so far and empties it; with nothing gathered it does nothing, so
        // it may be called after every hidden part. The draw takes its start as a byte offset: a
        // run from index 300 begins at byte 1200.
        const auto flush = [&] {
            if (runCount == 0) return;
            gl_.DrawElementsInstanced(
                GL_TRIANGLES, static_cast<GLsizei>(runCount), GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<std::size_t>(runFirst) * sizeof(std::uint32_t)), 1);
            ++drawCalls_;
            triangles_ += runCount / 3;
            runCount = 0;
        };
        if (mesh.parts.empty()) {
            // A mesh without parts is a single run over all its indices.
            runCount = mesh.gpu.IndexCount();
            flush();
            continue;
        }
        // Neighbouring visible parts lie next to each other in the index buffer: one draw each run.
        const float scale = MaxScale(item.inverseScaleSq);
        for (const Mesh::Part& part : mesh.parts) {
            if (!frustum.SphereVisible(item.model.TransformPoint(part.centre), part.radius * scale)) {
                flush();
                continue;
            }
            // The run grows only when this part begins exactly where it ends. Parts of 300, 200
            // and 100 indices with the last one hidden make one draw of 500; with the middle one
            // hidden they make two draws, of 300 and of 100.
            if (runCount > 0 && runFirst + runCount == part.firstIndex) {
                runCount += part.indexCount;
            } else {
                flush();
                runFirst = part.firstIndex;
                runCount = part.indexCount;
            }
        }
        // The last run has no later part to end it, so it is drawn here.
        flush();
    }
}

// Rebuilt for each camera, because the bands and the particles' quads are turned towards its eye.
void SceneDrawer::BuildSprites(Vector3 eye, Vector3 right, Vector3 up) {
    sprites_.clear();
    // A segment as a band facing the eye, `halfA` and `halfB` wide at its ends.
    const auto band = [&](Vector3 a, Vector3 b, Color c, float halfA, float halfB) {
        // At right angles both to the segment and to the line from its middle to the eye, so the
        // band shows its full width. A segment of no length, or one pointing straight at the eye,
        // has no such direction, and the camera's right is taken instead.
        Vector3 side = Vector3::Cross(b - a, eye - (a + b) * 0.5f).Normalized();
        if (side.SqrMagnitude() == 0.0f) side = right;
        const auto v = [&](Vector3 p, float across) {
            // Colour is multiplied by alpha here to suit the blending these are drawn with: red at
            // half alpha goes in as 0.5, 0, 0, 0.5. `across` runs from -1 on one edge to 1 on the
            // other.
            sprites_.push_back({p.x, p.y, p.z, c.r * c.a, c.g * c.a, c.b * c.a, c.a, 0.0f, across});
        };
        // Two triangles that share the diagonal from a's first edge to b's second. Culling is off
        // when they are drawn, so it does not matter which way round they come.
        v(a - side * halfA, -1);
        v(a + side * halfA, 1);
        v(b + side * halfB, 1);
        v(a - side * halfA, -1);
        v(b + side * halfB, 1);
        v(b - side * halfB, -1);
    };
    for (const LineRenderer* line : lines_) {
        const auto& points = line->GetPositions();
        // Each pair of neighbouring points makes a band, so four points give three. Adding to i,
        // and not subtracting from the unsigned size, keeps an empty list from wrapping round.
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            band(points[i], points[i + 1], line->color, line->width * 0.5f, line->width * 0.5f);
    }
    // Debug lines keep about the same width on screen, however near or far.
    for (const DebugLines::Segment& segment : debugLines_)
        band(segment.from, segment.to, segment.color, kDebugLineHalfWidth * Vector3::Distance(segment.from, eye),
             kDebugLineHalfWidth * Vector3::Distance(segment.to, eye));
    particles_.AppendQuads(eye, right, up, sprites_);
}

void SceneDrawer::UseLit(const Matrix4& viewProjection, Vector3 eye, bool translucent) {
    lit_.Use();
    gl_.UniformMatrix4fv(u_.litViewProjection, 1, GL_FALSE, viewProjection.m);
    gl_.Uniform3f(u_.litEye, eye.x, eye.y, eye.z);
    gl_.Uniform1f(u_.litTranslucent, translucent ? 1.0f : 0.0f);
    // Left bound for the instance attributes that DrawBatches and DrawEach set up next.
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
}

// Draws the picture of one camera into its rectangle. The steps depend on their order: the
// instances are uploaded before any draw reads them, opaque things leave the depth that the sky
// and blended surfaces are tested against, and the lens comes last because it needs the finished
// picture.
void SceneDrawer::DrawCamera(const CameraItem& item, int width, int height) {
    const Camera& camera = *item.camera;
    const Rect& r = camera.rect;
    // The edges are rounded, not the width, so cameras side by side meet without a gap or an
    // overlap. In a picture 1279 wide two halves become 0 to 640 and 640 to 1279. A rectangle that
    // lies wholly outside the picture is left with no width or height and is skipped.
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x * static_cast<float>(width))), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y * static_cast<float>(height))), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::lround((r.x + r.width) * static_cast<float>(width))), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::lround((r.y + r.height) * static_cast<float>(height))), 0, height);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;

    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    // A perspective projection needs a near plane above zero and a far plane beyond it; these
    // limits keep it from dividing by zero whatever the camera is set to.
    const float nearPlane = std::max(camera.nearClipPlane, 1e-4f);
    const float farPlane = std::max(camera.farClipPlane, nearPlane * 1.001f);
    // Without the off-screen target there is nothing to bend, so the camera is drawn flat, and
    // with its own field of view, not the widened one.
    const bool bent = camera.lens && drawing_;
    const float flatFov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    const float fov = bent ? LensDrawnFieldOfView(flatFov, aspect) : flatFov;
    const Matrix4 viewProjection =
        Matrix4::Perspective(fov, aspect, nearPlane, farPlane) * Matrix4::View(item.position, item.rotation);
    // Made from the widened view when there is a lens, so objects that the bending brings into the
    // corners are not culled.
    const Frustum frustum(viewProjection);
    const Vector3 eye = item.position;
    const Vector3 right = item.rotation * Vector3::Right();
    const Vector3 up = item.rotation * Vector3::Up();
    const bool shaded = Shaded();

    gl_.Viewport(x0, y0, w, h);
    // The viewport does not limit a clear, but the scissor does, so only this camera's rectangle
    // loses its depth and stencil. Starting with empty depth lets a later camera draw over an
    // earlier one wherever their rectangles overlap.
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Scissor(x0, y0, w, h);
    gl_.DepthMask(GL_TRUE);
    gl_.StencilMask(0xFF);
    gl_.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // What this camera sees, grouped by model so that each model is one instanced draw.
    visible_.clear();
    // The outlined models are a subset of the visible ones: each is drawn once as itself and once
    // more as its outline.
    outlined_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const MeshItem& m = items_[i];
        if (!camera.Shows(m.layer) || !frustum.SphereVisible(m.centre, m.radius)) continue;
        visible_.push_back(static_cast<int>(i));
        if (m.outline) outlined_.push_back(static_cast<int>(i));
    }
    const auto byMesh = [this](int a, int b) {
        return items_[static_cast<std::size_t>(a)].mesh < items_[static_cast<std::size_t>(b)].mesh;
    };
    std::sort(visible_.begin(), visible_.end(), byMesh);
    std::sort(outlined_.begin(), outlined_.end(), byMesh);
    // One array holds everything this camera draws: opaque models, outlines, models with parts,
    // water, translucent models and, last, what PushShadowCasters adds. Each start is noted before
    // its group is pushed, so moving a push without its note would make DrawEach read another
    // group's matrices. Nothing may be added after the upload below.
    instances_.clear();
    BuildBatches(visible_, false, opaqueBatches_);
    BuildBatches(outlined_, true, outlineBatches_);
    const std::size_t partedFirst = instances_.size();
    PushEach(partedItems_, camera, frustum, visibleParted_);
    const std::size_t waterFirst = instances_.size();
    PushEach(water_, camera, frustum, visibleWater_);
    const std::size_t translucentFirst = instances_.size();
    PushTranslucent(camera, frustum, eye);
    if (shaded) PushShadowCasters(item);
    if (!instances_.empty())
        UploadStream(instanceBuffer_, instanceCapacity_, instances_.data(), instances_.size() * sizeof(InstanceData));
    if (shaded) {
        DrawShadows();
        // Set again after the shadows, so the rest of the drawing lands in this camera's
        // rectangle.
        gl_.Viewport(x0, y0, w, h);
        gl_.Enable(GL_SCISSOR_TEST);
        gl_.Scissor(x0, y0, w, h);
    }

    // Opaque: models, then the ground.
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LESS);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    gl_.Disable(GL_BLEND);
    gl_.Disable(GL_STENCIL_TEST);
    if (shaded) {
        UseShaded(viewProjection, eye, false, false);
    } else {
        UseLit(viewProjection, eye, false);
    }
    DrawBatches(opaqueBatches_);
    if (shaded) UseShaded(viewProjection, eye, false, true);
    DrawEach(partedItems_, visibleParted_, partedFirst, frustum);

    // Outlines: the back of a widened hull shows around the object's edge only.
    if (!outlineBatches_.empty()) {
        gl_.CullFace(GL_FRONT);
        outline_.Use();
        gl_.UniformMatrix4fv(u_.outlineViewProjection, 1, GL_FALSE, viewProjection.m);
        gl_.Uniform2f(u_.outlineViewport, static_cast<float>(w), static_cast<float>(h));
        gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        DrawBatches(outlineBatches_);
        gl_.CullFace(GL_BACK);
    }

    // Sky where nothing opaque was drawn, then the sun's glow added on top of it.
    gl_.Disable(GL_CULL_FACE);
    // The depth was cleared to 1, the farthest value, and a sky drawn at that same depth would
    // fail a strict less-than. Depth writing goes off here and stays off until the end of the
    // camera's drawing, so blended surfaces are hidden by opaque things but not by each other.
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_FALSE);
    // The eye is put at the origin, so the sky turns with the camera but does not shift as it
    // moves.
    const Matrix4 viewRotationProjection =
        Matrix4::Perspective(fov, aspect, nearPlane, farPlane) * Matrix4::View(Vector3::Zero(), item.rotation);
    UseSky(viewRotationProjection);
    // Must belong to the program that UseSky has just chosen by the same test, as the value goes
    // to whichever program is in use.
    const int skySun = Detailed() ? d_.skySun : u_.skySun;
    gl_.Uniform1f(skySun, 0.0f);
    gl_.BindVertexArray(skyDome_.VertexArray());
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(skyDome_.IndexCount()), GL_UNSIGNED_INT, nullptr);
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_ONE, GL_ONE);
    gl_.Uniform1f(skySun, 1.0f);
    const GpuMesh& glow = Detailed() ? MapSunPatch() : sunPatch_;
    gl_.BindVertexArray(glow.VertexArray());
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(glow.IndexCount()), GL_UNSIGNED_INT, nullptr);
    drawCalls_ += 2;
    triangles_ += static_cast<long long>((skyDome_.IndexCount() + glow.IndexCount()) / 3);
    gl_.DepthFunc(GL_LESS);

    // Translucent: water, then lines and particles, premultiplied.
    gl_.Enable(GL_BLEND);
    // Colours already multiplied by their alpha are added whole, and what lies behind is dimmed by
    // the rest.
    gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!visibleWater_.empty()) {
        // Pond pieces overlap; the stencil lets each pixel take the water once.
        gl_.Enable(GL_STENCIL_TEST);
        // The stencil starts at 0 for this camera. The first water to pass at a pixel writes 1,
        // and a second piece there finds the 1 and is refused. Water that fails the depth test
        // keeps the 0, so a hidden piece does not use up the pixel.
        gl_.StencilFunc(GL_NOTEQUAL, 1, 0xFF);
        gl_.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        sawWater_ = true;
        UseWater(viewProjection, eye, x0, y0, w, h, nearPlane, farPlane);
        gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        DrawEach(water_, visibleWater_, waterFirst, frustum);
        gl_.Disable(GL_STENCIL_TEST);
    }
    if (!visibleTranslucent_.empty()) {
        gl_.Enable(GL_CULL_FACE);
        if (shaded) {
            UseShaded(viewProjection, eye, true, false);
        } else {
            UseLit(viewProjection, eye, true);
        }
        DrawEach(translucent_, visibleTranslucent_, translucentFirst, frustum);
        gl_.Disable(GL_CULL_FACE);
    }
    BuildSprites(eye, right, up);
    if (!sprites_.empty()) {
        sprite_.Use();
        gl_.UniformMatrix4fv(u_.spriteViewProjection, 1, GL_FALSE, viewProjection.m);
        gl_.Uniform3f(u_.spriteEye, eye.x, eye.y, eye.z);
        UploadStream(spriteBuffer_, spriteCapacity_, sprites_.data(), sprites_.size() * sizeof(SpriteVertex));
        gl_.BindVertexArray(spriteArray_);
        gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites_.size()));
        ++drawCalls_;
        triangles_ += static_cast<long long>(sprites_.size() / 3);
    }
    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_TRUE);
    if (bent) BendThroughLens(x0, y0, w, h);
}

// Builds the richer sky and water, the lens, and the textures and square they use. Part of
// Initialize whatever the quality, so a failure here fails the whole setup. The detailed water
// shares the plain water's vertex shader.
bool SceneDrawer::InitializeDetail(std::string& error) {
    if (!skyDetail_.Build(gl_, "sky detail", DetailSource(shaders::kSkyDetailVertex),
                          DetailSource(shaders::kSkyDetailFragment), error) ||
        !waterDetail_.Build(gl_, "water detail", Source(shaders::kSurfaceVertex),
                            DetailSource(shaders::kWaterDetailFragment), error) ||
        !lens_.Build(gl_, "lens", Source(shaders::kLensVertex), Source(shaders::kLensFragment), error))
        return false;
    d_.skyViewRotationProjection = skyDetail_.Uniform("uViewRotationProjection");
    d_.skySun = skyDetail_.Uniform("uSun");
    d_.skySunDir = skyDetail_.Uniform("uSunDir");
    d_.waterSunDir = waterDetail_.Uniform("uSunDir");
    d_.skyClouds = skyDetail_.Uniform("uClouds");
    d_.skyTime = skyDetail_.Uniform("uTime");
    d_.waterViewProjection = waterDetail_.Uniform("uViewProjection");
    d_.waterEye = waterDetail_.Uniform("uEye");
    d_.waterTime = waterDetail_.Uniform("uTime");
    d_.waterClouds = waterDetail_.Uniform("uClouds");
    d_.waterRipples = waterDetail_.Uniform("uRipples");
    d_.waterDepth = waterDetail_.Uniform("uSceneDepth");
    d_.waterTargetSize = waterDetail_.Uniform("uTargetSize");
    d_.waterNearFar = waterDetail_.Uniform("uNearFar");
    d_.waterHasDepth = waterDetail_.Uniform("uHasDepth");
    d_.lensPicture = lens_.Uniform("uPicture");
    d_.lensRect = lens_.Uniform("uRect");
    d_.lensAspect = lens_.Uniform("uAspect");
    d_.lensStrength = lens_.Uniform("uStrength");

    const auto upload = [this](unsigned& id, int size, GLint format, GLenum layout,
                               const std::vector<std::uint8_t>& t) {
        gl_.GenTextures(1, &id);
        gl_.BindTexture(GL_TEXTURE_2D, id);
        // The texels come without padding between rows, which an alignment of 1 states for any
        // size. The default of 4 is put back once both textures are made.
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, format, size, size, 0, layout, GL_UNSIGNED_BYTE, t.data());
        gl_.GenerateMipmap(GL_TEXTURE_2D);
        // One mip level a pixel: trilinear reads would double the cost on a software rasteriser.
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    };
    // One byte a texel for the clouds and two for the ripples, so the generators have to return
    // 256 * 256 = 65536 and 128 * 128 * 2 = 32768 bytes for the upload to read.
    upload(cloudTexture_, kCloudTextureSize, GL_R8, GL_RED, SkyTextures::CloudNoise(kCloudTextureSize));
    upload(rippleTexture_, kRippleTextureSize, GL_RG8, GL_RG, SkyTextures::RippleSlopes(kRippleTextureSize));
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_.BindTexture(GL_TEXTURE_2D, 0);

    // Two triangles that fill the clip square from -1 to 1. The viewport set in BendThroughLens
    // fits them to the camera's rectangle.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    gl_.GenVertexArrays(1, &lensArray_);
    gl_.GenBuffers(1, &lensBuffer_);
    gl_.BindVertexArray(lensArray_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, lensBuffer_);
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    gl_.BindVertexArray(0);
    gl_.BindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void SceneDrawer::ReleaseDetail() {
    target_.Release();
    skyDetail_.Release();
    waterDetail_.Release();
    lens_.Release();
    if (cloudTexture_) gl_.DeleteTextures(1, &cloudTexture_);
    if (rippleTexture_) gl_.DeleteTextures(1, &rippleTexture_);
    if (lensBuffer_) gl_.DeleteBuffers(1, &lensBuffer_);
    if (lensArray_) gl_.DeleteVertexArrays(1, &lensArray_);
    // Zeroed so that a second call would find no names left to delete.
    cloudTexture_ = rippleTexture_ = lensBuffer_ = lensArray_ = 0;
}

// The glow's patch for the map's own sun, kept from frame to frame and made again only when the
// direction differs. Exact comparison is enough, since the direction it was built for is stored
// unchanged. No indices means that it has not been built yet.
const GpuMesh& SceneDrawer::MapSunPatch() {
    const Vector3 to = sun_.towards;
    if (mapSunPatch_.IndexCount() == 0 || to.x != mapSunPatchTowards_.x || to.y != mapSunPatchTowards_.y ||
        to.z != mapSunPatchTowards_.z) {
        mapSunPatch_.Release();
        mapSunPatch_.Upload(gl_, ProceduralModels::SkyPatch(to, 20.0f), false);
        mapSunPatchTowards_ = to;
    }
    return mapSunPatch_;
}

// Leaves its program in use, which the caller relies on when it sets the sun uniform for the dome
// and then for the glow.
void SceneDrawer::UseSky(const Matrix4& viewRotationProjection) {
    if (!Detailed()) {
        sky_.Use();
        gl_.UniformMatrix4fv(u_.skyViewRotationProjection, 1, GL_FALSE, viewRotationProjection.m);
        return;
    }
    skyDetail_.Use();
    gl_.UniformMatrix4fv(d_.skyViewRotationProjection, 1, GL_FALSE, viewRotationProjection.m);
    gl_.Uniform3f(d_.skySunDir, sun_.towards.x, sun_.towards.y, sun_.towards.z);
    // A float has fewer digits to spare as it grows, so the time is wrapped while still a double.
    // Just below 10000 a float still tells thousandths of a second apart; after days of running it
    // could not.
    gl_.Uniform1f(d_.skyTime, static_cast<float>(std::fmod(time_, 10000.0)));
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, cloudTexture_);
    gl_.Uniform1i(d_.skyClouds, 0);
}

// Chooses and fills the water program, leaving the meshes to DrawEach. The rectangle and the two
// planes serve only the detailed water, which has to find and measure the depth behind it.
void SceneDrawer::UseWater(const Matrix4& viewProjection, Vector3 eye, int x, int y, int w, int h, float nearPlane,
                           float farPlane) {
    const float time = static_cast<float>(std::fmod(time_, 1000.0));
    if (!Detailed()) {
        waterProgram_.Use();
        gl_.UniformMatrix4fv(u_.waterViewProjection, 1, GL_FALSE, viewProjection.m);
        gl_.Uniform3f(u_.waterEye, eye.x, eye.y, eye.z);
        gl_.Uniform1f(u_.waterTime, time);
        return;
    }
    // The ground behind the water as it stands before the water covers it.
    if (drawing_) drawing_->CopyDepth(x, y, w, h);
    waterDetail_.Use();
    gl_.UniformMatrix4fv(d_.waterViewProjection, 1, GL_FALSE, viewProjection.m);
    gl_.Uniform3f(d_.waterSunDir, sun_.towards.x, sun_.towards.y, sun_.towards.z);
    gl_.Uniform3f(d_.waterEye, eye.x, eye.y, eye.z);
    gl_.Uniform1f(d_.waterTime, time);
    // The size of the whole picture, not of this camera's rectangle.
    gl_.Uniform2f(d_.waterTargetSize, static_cast<float>(targetWidth_), static_cast<float>(targetHeight_));
    gl_.Uniform2f(d_.waterNearFar, nearPlane, farPlane);
    // Tells the shader whether there is depth to read. When drawing straight to the window no
    // texture is bound for it, and the flag is 0.
    gl_.Uniform1f(d_.waterHasDepth, drawing_ ? 1.0f : 0.0f);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, cloudTexture_);
    gl_.Uniform1i(d_.waterClouds, 0);
    gl_.ActiveTexture(GL_TEXTURE1);
    gl_.BindTexture(GL_TEXTURE_2D, rippleTexture_);
    gl_.Uniform1i(d_.waterRipples, 1);
    gl_.ActiveTexture(GL_TEXTURE2);
    gl_.BindTexture(GL_TEXTURE_2D, drawing_ ? drawing_->DepthTexture() : 0);
    gl_.Uniform1i(d_.waterDepth, 2);
    // Unit 0 is made active again, so that later code which binds a texture without naming a unit
    // does not replace the depth on unit 2.
    gl_.ActiveTexture(GL_TEXTURE0);
}

// Replaces the camera's rectangle with its bent picture. It needs the off-screen target, which
// DrawCamera has checked. The rectangle is copied first because a picture cannot be read reliably
// while it is being drawn into.
void SceneDrawer::BendThroughLens(int x, int y, int w, int h) {
    drawing_->CopyColour(x, y, w, h);
    gl_.Viewport(x, y, w, h);
    // The square has to cover every pixel of the rectangle, whatever depth, stencil or blending
    // the scene left on. The next camera switches on again what it needs.
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_BLEND);
    gl_.Disable(GL_STENCIL_TEST);
    gl_.Disable(GL_CULL_FACE);
    lens_.Use();
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, drawing_->ColourTexture());
    gl_.Uniform1i(d_.lensPicture, 0);
    // The rectangle as fractions of the whole picture: the right half of one 1280 wide starts at
    // 640 / 1280 = 0.5 and is 0.5 wide.
    gl_.Uniform4f(d_.lensRect, static_cast<float>(x) / static_cast<float>(targetWidth_),
                  static_cast<float>(y) / static_cast<float>(targetHeight_),
                  static_cast<float>(w) / static_cast<float>(targetWidth_),
                  static_cast<float>(h) / static_cast<float>(targetHeight_));
    gl_.Uniform1f(d_.lensAspect, static_cast<float>(w) / static_cast<float>(h));
    // The same strength by which LensDrawnFieldOfView widened the view. The two must agree, or the
    // middle of the picture would change its scale.
    gl_.Uniform1f(d_.lensStrength, kLensStrength);
    gl_.BindVertexArray(lensArray_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 6);
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    ++drawCalls_;
    triangles_ += 2;
}

}  // namespace qd
