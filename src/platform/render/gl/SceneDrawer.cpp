#include "platform/render/gl/SceneDrawer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/Frustum.h"
#include "platform/render/gl/ProceduralModels.h"
#include "platform/render/gl/ShaderSources.h"

namespace qd {

namespace {

// GLSL wants a point whatever the locale says.
std::string Number(float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    std::string s(text, end);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string Source(const char* body) {
    const Vector3 sun = shaders::kSunDirection;
    std::string s = "#version 330 core\n";
    s += "const vec3 kSunDir = normalize(vec3(" + Number(sun.x) + ", " + Number(sun.y) + ", " + Number(sun.z) + "));\n";
    s += shaders::kAtmosphere;
    s += body;
    return s;
}

float ColumnLengthSq(const Matrix4& m, int c) {
    return m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] + m.m[c * 4 + 2] * m.m[c * 4 + 2];
}

// 1 / scale² per axis of a rotation-and-scale matrix, and whether no axis is squashed flat.
bool InverseScaleSq(const Matrix4& m, Vector3& out) {
    const float x = ColumnLengthSq(m, 0), y = ColumnLengthSq(m, 1), z = ColumnLengthSq(m, 2);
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

Color MaterialColour(const MeshRenderer& r, std::size_t i) {
    if (r.materials.empty()) return Color::White();
    return r.materials[std::min(i, r.materials.size() - 1)].color;
}

}  // namespace

SceneDrawer::~SceneDrawer() {
    if (!ready_) return;
    meshes_.clear();
    terrains_.clear();
    unitSquare_.Release();
    skyDome_.Release();
    sunPatch_.Release();
    if (instanceBuffer_) gl_.DeleteBuffers(1, &instanceBuffer_);
    if (spriteBuffer_) gl_.DeleteBuffers(1, &spriteBuffer_);
    if (spriteArray_) gl_.DeleteVertexArrays(1, &spriteArray_);
}

bool SceneDrawer::Initialize(std::string& error) {
    if (!gl_.Load(error)) return false;
    GLint major = 0, minor = 0;
    gl_.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl_.GetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
        const char* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
        error = std::string("OpenGL 3.3 is needed, the context offers ") + (version ? version : "an unknown version");
        return false;
    }
    if (!lit_.Build(gl_, "lit", Source(shaders::kSurfaceVertex), Source(shaders::kLitFragment), error) ||
        !waterProgram_.Build(gl_, "water", Source(shaders::kSurfaceVertex), Source(shaders::kWaterFragment), error) ||
        !outline_.Build(gl_, "outline", Source(shaders::kOutlineVertex), Source(shaders::kOutlineFragment), error) ||
        !sky_.Build(gl_, "sky", Source(shaders::kSkyVertex), Source(shaders::kSkyFragment), error) ||
        !sprite_.Build(gl_, "sprite", Source(shaders::kSpriteVertex), Source(shaders::kSpriteFragment), error))
        return false;
    u_.litViewProjection = lit_.Uniform("uViewProjection");
    u_.litEye = lit_.Uniform("uEye");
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
    unitSquare_.Upload(gl_, ProceduralModels::UnitSquare(), true);
    skyDome_.Upload(gl_, ProceduralModels::SkyDome(), false);
    sunPatch_.Upload(gl_, ProceduralModels::SkyPatch(shaders::kSunDirection, 20.0f), false);

    gl_.GenVertexArrays(1, &spriteArray_);
    gl_.GenBuffers(1, &spriteBuffer_);
    gl_.BindVertexArray(spriteArray_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    const GLsizei stride = sizeof(SpriteVertex);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteVertex, x)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteVertex, r)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteVertex, u)));
    gl_.BindVertexArray(0);
    gl_.BindBuffer(GL_ARRAY_BUFFER, 0);
    if (gl_.GetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error while setting up the renderer";
        return false;
    }
    ready_ = true;
    return true;
}

int SceneDrawer::MeshId(const std::string& name) {
    auto it = meshIds_.find(name);
    if (it != meshIds_.end()) return it->second;
    int id = -1;
    if (auto data = ProceduralModels::Build(name)) {
        auto mesh = std::make_unique<GpuMesh>();
        mesh->Upload(gl_, *data, true);
        meshes_.push_back(std::move(mesh));
        id = static_cast<int>(meshes_.size()) - 1;
    } else if (scene_) {
        scene_->GetApp().GetLog().Warning("no model called \"" + name + "\"; its objects are not drawn");
    }
    meshIds_.emplace(name, id);
    return id;
}

void SceneDrawer::AddMesh(MeshRenderer& renderer, GameObject& object, const Outline* outline) {
    const int id = MeshId(renderer.mesh);
    if (id < 0) return;
    const Transform& t = object.GetTransform();
    MeshItem& item = items_.emplace_back();
    item.mesh = id;
    item.model = Matrix4::Trs(t.GetPosition(), t.GetRotation(), t.GetLossyScale());
    if (!InverseScaleSq(item.model, item.inverseScaleSq)) {
        items_.pop_back();
        return;
    }
    const GpuMesh& mesh = *meshes_[static_cast<std::size_t>(id)];
    item.centre = item.model.TransformPoint(mesh.BoundsCentre());
    item.radius = mesh.BoundsRadius() * MaxScale(item.inverseScaleSq);
    item.colour0 = MaterialColour(renderer, 0);
    item.colour1 = MaterialColour(renderer, 1);
    item.outline = outline;
}

void SceneDrawer::AddTerrain(MeshRenderer& renderer, GameObject& object) {
    const HeightfieldCollider* field = object.GetComponent<HeightfieldCollider>();
    if (!field || field->GetCountX() < 2 || field->GetCountZ() < 2) return;
    const auto& heights = field->GetHeights();
    Terrain* terrain = nullptr;
    for (auto& t : terrains_)
        if (t->field.Get() == field) terrain = t.get();
    const bool same = terrain && terrain->heights == heights.data() && terrain->countX == field->GetCountX() &&
                      terrain->countZ == field->GetCountZ() && terrain->sizeX == field->GetSizeX() &&
                      terrain->sizeZ == field->GetSizeZ() && terrain->first == heights.front() &&
                      terrain->last == heights.back() && terrain->middle == heights[heights.size() / 2];
    if (!same) {
        if (!terrain) terrain = terrains_.emplace_back(std::make_unique<Terrain>()).get();
        terrain->field = Ref<const HeightfieldCollider>(field);
        terrain->heights = heights.data();
        terrain->countX = field->GetCountX();
        terrain->countZ = field->GetCountZ();
        terrain->sizeX = field->GetSizeX();
        terrain->sizeZ = field->GetSizeZ();
        terrain->first = heights.front();
        terrain->last = heights.back();
        terrain->middle = heights[heights.size() / 2];
        MeshData data;
        TerrainMesh::Build(*field, data, terrain->chunks);
        terrain->gpu.Upload(gl_, data, false);
    }
    const Transform& t = object.GetTransform();
    const Quaternion r = t.GetRotation();
    terrainItems_.push_back({terrain, Matrix4::Trs(t.GetPosition() + r * field->GetCenter(), r, Vector3::One()),
                             MaterialColour(renderer, 0)});
}

void SceneDrawer::AddWater(MeshRenderer& renderer, GameObject& object) {
    // The surface is the top of each box volume of the water and of its parts below it.
    const Color colour = MaterialColour(renderer, 0);
    const auto visit = [&](auto&& self, GameObject& o) -> void {
        if (!o.IsActiveInHierarchy() || o.IsDestroyed()) return;
        for (const auto& c : o.Components()) {
            auto* box = dynamic_cast<BoxCollider*>(c.get());
            if (!box || box->IsDestroyed() || !box->IsEnabled()) continue;
            const Transform& t = o.GetTransform();
            const Vector3 size = box->GetSize();
            const Matrix4 local = Matrix4::Trs(box->GetCenter() + Vector3{0.0f, size.y * 0.5f, 0.0f}, Quaternion::Identity(),
                                               {size.x, 1.0f, size.z});
            WaterItem w;
            w.model = Matrix4::Trs(t.GetPosition(), t.GetRotation(), t.GetLossyScale()) * local;
            if (!InverseScaleSq(w.model, w.inverseScaleSq)) continue;
            w.centre = w.model.TransformPoint(Vector3::Zero());
            w.radius = 0.7072f * MaxScale(w.inverseScaleSq);
            w.colour = colour;
            water_.push_back(w);
        }
        for (Transform* child : o.GetTransform().Children()) self(self, child->GetGameObject());
    };
    visit(visit, object);
}

void SceneDrawer::Gather(GameObject& object, const Outline* outline) {
    if (object.IsDestroyed() || !object.IsActiveInHierarchy()) return;
    for (const auto& c : object.Components()) {
        if (c->IsDestroyed() || !c->IsEnabled()) continue;
        if (auto* o = dynamic_cast<Outline*>(c.get())) outline = o;
    }
    for (const auto& c : object.Components()) {
        Component* component = c.get();
        if (component->IsDestroyed() || !component->IsEnabled()) continue;
        if (auto* renderer = dynamic_cast<MeshRenderer*>(component)) {
            if (renderer->mesh == "terrain") AddTerrain(*renderer, object);
            else if (renderer->mesh == "water") AddWater(*renderer, object);
            else AddMesh(*renderer, object, outline);
        } else if (auto* camera = dynamic_cast<Camera*>(component)) {
            const Transform& t = object.GetTransform();
            cameras_.push_back({camera, t.GetPosition(), t.GetRotation(), static_cast<int>(cameras_.size())});
        } else if (auto* line = dynamic_cast<LineRenderer*>(component)) {
            if (line->PositionCount() >= 2) lines_.push_back(line);
        } else if (auto* system = dynamic_cast<ParticleSystem*>(component)) {
            particleSources_.push_back({system, object.GetTransform().GetPosition()});
        }
    }
    for (Transform* child : object.GetTransform().Children()) Gather(child->GetGameObject(), outline);
}

void SceneDrawer::Render(Scene& scene, int width, int height, int& drawCalls, int& triangles) {
    drawCalls_ = 0;
    triangles_ = 0;
    if (!ready_ || width <= 0 || height <= 0) return;
    scene_ = &scene;
    items_.clear();
    water_.clear();
    terrainItems_.clear();
    cameras_.clear();
    lines_.clear();
    particleSources_.clear();
    for (GameObject* root : scene.Roots()) Gather(*root, nullptr);
    std::erase_if(terrains_, [](const std::unique_ptr<Terrain>& t) { return !t->field; });

    // Particles belong to the scene they flew in. A new scene may sit at the old one's address,
    // so its load time and the clock tell them apart too.
    const Time& clock = scene.GetApp().GetTime();
    const double now = clock.TimeSinceStart();
    const double loadedAt = now - clock.TimeSinceSceneLoad();
    if (&scene != lastScene_ || &scene.GetApp() != lastApp_ || loadedAt != lastLoadTime_ || now < time_) particles_.Clear();
    lastScene_ = &scene;
    lastApp_ = &scene.GetApp();
    lastLoadTime_ = loadedAt;
    time_ = now;
    particles_.Update(time_, particleSources_);

    // Equal depths keep the scene's order (std::stable_sort would allocate).
    std::sort(cameras_.begin(), cameras_.end(), [](const CameraItem& a, const CameraItem& b) {
        return a.camera->depth != b.camera->depth ? a.camera->depth < b.camera->depth : a.order < b.order;
    });

    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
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
        const Rect& r = c.camera->rect;
        return r.x <= 0.0f && r.y <= 0.0f && r.x + r.width >= 1.0f && r.y + r.height >= 1.0f;
    });
    gl_.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | (covered ? 0u : GL_COLOR_BUFFER_BIT));

    gl_.FrontFace(GL_CW);  // our models face out by the left-handed rule
    for (const CameraItem& camera : cameras_) DrawCamera(camera, width, height);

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
    if (gl_.GetError() != GL_NO_ERROR && !reportedError_) {
        reportedError_ = true;
        scene.GetApp().GetLog().Warning("OpenGL reported an error while drawing the scene");
    }
    scene_ = nullptr;
    drawCalls = drawCalls_;
    triangles = static_cast<int>(std::min<long long>(triangles_, 0x7FFFFFFF));
}

void SceneDrawer::UploadStream(unsigned buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    gl_.BindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    // A fresh store each time, so the driver never waits for the previous camera's draws.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void SceneDrawer::BuildBatches(const std::vector<int>& visible, bool outline, std::vector<Batch>& batches) {
    batches.clear();
    for (const int index : visible) {
        const MeshItem& item = items_[static_cast<std::size_t>(index)];
        if (batches.empty() || batches.back().mesh != item.mesh) batches.push_back({item.mesh, instances_.size(), 0});
        ++batches.back().count;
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
        d.extra[3] = outline ? item.outline->outlineWidth : 0.0f;
    }
}

void SceneDrawer::DrawBatches(const std::vector<Batch>& batches) {
    for (const Batch& b : batches) {
        const GpuMesh& mesh = *meshes_[static_cast<std::size_t>(b.mesh)];
        gl_.BindVertexArray(mesh.VertexArray());
        mesh.BindInstances(b.first * sizeof(InstanceData));
        gl_.DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.IndexCount()), GL_UNSIGNED_INT, nullptr, b.count);
        ++drawCalls_;
        triangles_ += static_cast<long long>(mesh.IndexCount() / 3) * b.count;
    }
}

void SceneDrawer::BuildSprites(Vector3 eye, Vector3 right, Vector3 up) {
    sprites_.clear();
    for (const LineRenderer* line : lines_) {
        const auto& points = line->GetPositions();
        const Color c = line->color;
        const float half = line->width * 0.5f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Vector3 a = points[i], b = points[i + 1];
            Vector3 side = Vector3::Cross(b - a, eye - (a + b) * 0.5f).Normalized();
            if (side.SqrMagnitude() == 0.0f) side = right;
            side *= half;
            const auto v = [&](Vector3 p, float across) {
                sprites_.push_back({p.x, p.y, p.z, c.r * c.a, c.g * c.a, c.b * c.a, c.a, 0.0f, across});
            };
            v(a - side, -1);
            v(a + side, 1);
            v(b + side, 1);
            v(a - side, -1);
            v(b + side, 1);
            v(b - side, -1);
        }
    }
    particles_.AppendQuads(eye, right, up, sprites_);
}

void SceneDrawer::DrawCamera(const CameraItem& item, int width, int height) {
    const Camera& camera = *item.camera;
    const Rect& r = camera.rect;
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x * static_cast<float>(width))), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y * static_cast<float>(height))), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::lround((r.x + r.width) * static_cast<float>(width))), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::lround((r.y + r.height) * static_cast<float>(height))), 0, height);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;

    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float nearPlane = std::max(camera.nearClipPlane, 1e-4f);
    const float farPlane = std::max(camera.farClipPlane, nearPlane * 1.001f);
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    const Matrix4 viewProjection = Matrix4::Perspective(fov, aspect, nearPlane, farPlane) * Matrix4::View(item.position, item.rotation);
    const Frustum frustum(viewProjection);
    const Vector3 eye = item.position;
    const Vector3 right = item.rotation * Vector3::Right();
    const Vector3 up = item.rotation * Vector3::Up();

    gl_.Viewport(x0, y0, w, h);
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Scissor(x0, y0, w, h);
    gl_.DepthMask(GL_TRUE);
    gl_.StencilMask(0xFF);
    gl_.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // What this camera sees, grouped by model so that each model is one instanced draw.
    visible_.clear();
    outlined_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const MeshItem& m = items_[i];
        if (!frustum.SphereVisible(m.centre, m.radius)) continue;
        visible_.push_back(static_cast<int>(i));
        if (m.outline) outlined_.push_back(static_cast<int>(i));
    }
    const auto byMesh = [this](int a, int b) { return items_[static_cast<std::size_t>(a)].mesh < items_[static_cast<std::size_t>(b)].mesh; };
    std::sort(visible_.begin(), visible_.end(), byMesh);
    std::sort(outlined_.begin(), outlined_.end(), byMesh);
    instances_.clear();
    BuildBatches(visible_, false, opaqueBatches_);
    BuildBatches(outlined_, true, outlineBatches_);
    const std::size_t waterFirst = instances_.size();
    int waterCount = 0;
    for (const WaterItem& wi : water_) {
        if (!frustum.SphereVisible(wi.centre, wi.radius)) continue;
        InstanceData& d = instances_.emplace_back();
        std::copy(std::begin(wi.model.m), std::end(wi.model.m), d.model);
        Put(d.colour0, wi.colour);
        Put(d.colour1, wi.colour);
        d.extra[0] = wi.inverseScaleSq.x;
        d.extra[1] = wi.inverseScaleSq.y;
        d.extra[2] = wi.inverseScaleSq.z;
        d.extra[3] = 0.0f;
        ++waterCount;
    }
    if (!instances_.empty())
        UploadStream(instanceBuffer_, instanceCapacity_, instances_.data(), instances_.size() * sizeof(InstanceData));

    // Opaque: models, then the ground.
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LESS);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    gl_.Disable(GL_BLEND);
    gl_.Disable(GL_STENCIL_TEST);
    lit_.Use();
    gl_.UniformMatrix4fv(u_.litViewProjection, 1, GL_FALSE, viewProjection.m);
    gl_.Uniform3f(u_.litEye, eye.x, eye.y, eye.z);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    DrawBatches(opaqueBatches_);

    for (const TerrainItem& t : terrainItems_) {
        const Terrain& terrain = *t.terrain;
        gl_.BindVertexArray(terrain.gpu.VertexArray());
        for (unsigned c = 0; c < 4; ++c)
            gl_.VertexAttrib4f(kAttrModel + c, t.model.m[c * 4], t.model.m[c * 4 + 1], t.model.m[c * 4 + 2], t.model.m[c * 4 + 3]);
        gl_.VertexAttrib4f(kAttrColour0, t.colour.r, t.colour.g, t.colour.b, 1.0f);
        gl_.VertexAttrib4f(kAttrColour1, t.colour.r, t.colour.g, t.colour.b, 1.0f);
        gl_.VertexAttrib4f(kAttrExtra, 1.0f, 1.0f, 1.0f, 0.0f);
        // Neighbouring visible chunks lie next to each other in the index buffer: one draw each run.
        std::uint32_t runFirst = 0, runCount = 0;
        const auto flush = [&] {
            if (runCount == 0) return;
            gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(runCount), GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(static_cast<std::size_t>(runFirst) * sizeof(std::uint32_t)));
            ++drawCalls_;
            triangles_ += runCount / 3;
            runCount = 0;
        };
        for (const TerrainMesh::Chunk& chunk : terrain.chunks) {
            if (!frustum.SphereVisible(t.model.TransformPoint(chunk.centre), chunk.radius)) {
                flush();
                continue;
            }
            if (runCount > 0 && runFirst + runCount == chunk.firstIndex) {
                runCount += chunk.indexCount;
            } else {
                flush();
                runFirst = chunk.firstIndex;
                runCount = chunk.indexCount;
            }
        }
        flush();
    }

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
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_FALSE);
    sky_.Use();
    const Matrix4 viewRotationProjection =
        Matrix4::Perspective(fov, aspect, nearPlane, farPlane) * Matrix4::View(Vector3::Zero(), item.rotation);
    gl_.UniformMatrix4fv(u_.skyViewRotationProjection, 1, GL_FALSE, viewRotationProjection.m);
    gl_.Uniform1f(u_.skySun, 0.0f);
    gl_.BindVertexArray(skyDome_.VertexArray());
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(skyDome_.IndexCount()), GL_UNSIGNED_INT, nullptr);
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_ONE, GL_ONE);
    gl_.Uniform1f(u_.skySun, 1.0f);
    gl_.BindVertexArray(sunPatch_.VertexArray());
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(sunPatch_.IndexCount()), GL_UNSIGNED_INT, nullptr);
    drawCalls_ += 2;
    triangles_ += static_cast<long long>((skyDome_.IndexCount() + sunPatch_.IndexCount()) / 3);
    gl_.DepthFunc(GL_LESS);

    // Translucent: water, then lines and particles, premultiplied.
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (waterCount > 0) {
        // Pond pieces overlap; the stencil lets each pixel take the water once.
        gl_.Enable(GL_STENCIL_TEST);
        gl_.StencilFunc(GL_NOTEQUAL, 1, 0xFF);
        gl_.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        waterProgram_.Use();
        gl_.UniformMatrix4fv(u_.waterViewProjection, 1, GL_FALSE, viewProjection.m);
        gl_.Uniform3f(u_.waterEye, eye.x, eye.y, eye.z);
        gl_.Uniform1f(u_.waterTime, static_cast<float>(std::fmod(time_, 1000.0)));
        gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        gl_.BindVertexArray(unitSquare_.VertexArray());
        unitSquare_.BindInstances(waterFirst * sizeof(InstanceData));
        gl_.DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(unitSquare_.IndexCount()), GL_UNSIGNED_INT, nullptr,
                                  waterCount);
        ++drawCalls_;
        triangles_ += static_cast<long long>(unitSquare_.IndexCount() / 3) * waterCount;
        gl_.Disable(GL_STENCIL_TEST);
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
}

}  // namespace qd
