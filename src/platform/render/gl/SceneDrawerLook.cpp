// The lit levels of SceneDrawer: the sun's shadows and the shaded programs. The plain look in
// SceneDrawer.cpp draws without any of this.
#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/Frustum.h"
#include "platform/render/gl/GroundDetail.h"
#include "platform/render/gl/LookShaders.h"
#include "platform/render/gl/SceneDrawer.h"
#include "platform/render/gl/ShaderSources.h"
#include "platform/render/gl/ShaderText.h"

namespace qd {

namespace {

// Texels a side of one cascade: medium's one box is wider than high's near one and needs more.
constexpr int kShadowSize[2] = {768, 512};
constexpr int kDetailSize = 256;
// Texture units of their own, so that the user interface's pictures on unit 0 never meet them.
constexpr int kShadowUnit = 2;
constexpr int kDetailUnit = 3;
// How far either side of a cascade's centre along the light its casters may stand: tall
// enough for a hill behind the view to shade it.
constexpr float kCasterDepth = 250.0f;

// Where each cascade sits: its half-width, and how far ahead of the eye its centre lies.
struct CascadeFit {
    float radius, ahead;
    float smallest;  // casters of a smaller bounding radius are left out
};
// Medium: one box around what lies near. High: a tight box round the drone's neighbourhood
// and a wide one beyond.
constexpr CascadeFit kMediumFit[] = {{32.0f, 24.0f, 0.0f}};
constexpr CascadeFit kHighFit[] = {{14.0f, 10.0f, 0.0f}, {90.0f, 75.0f, 0.6f}};

// Whether the ground itself casts into each cascade. Its gentle hills shade themselves through
// their slope already; drawn into a cascade, the ground fills every texel of it, which costs a
// software rasteriser more than everything else there together.
constexpr bool kGroundCasts[2][ShadowMap::kMostCascades] = {{false, false}, {false, false}};

// How much stronger than the plain look's sun the linear light must be to light a surface
// facing it as brightly once written out in sRGB.
constexpr float kSunStrength = 1.7f;

std::string Source(const char* defines, const char* body) { return ShaderText(defines, body); }

}  // namespace

bool SceneDrawer::InitializeLook(std::string& error) {
    const char* defines[2] = {"", "#define CASCADES\n#define GROUND\n"};
    const char* names[2] = {"shaded medium", "shaded high"};
    for (int i = 0; i < 2; ++i) {
        if (!shaded_[i].Build(gl_, names[i], Source(defines[i], shaders::kShadedVertex),
                              Source(defines[i], shaders::kShadedFragment), error))
            return false;
        const GlProgram& p = shaded_[i];
        su_[i] = {p.Uniform("uViewProjection"), p.Uniform("uEye"),          p.Uniform("uShadow0"),
                  p.Uniform("uShadow1"),        p.Uniform("uNormalOffset"), p.Uniform("uSunTo"),
                  p.Uniform("uSunLight"),       p.Uniform("uSkyLight"),     p.Uniform("uGroundLight"),
                  p.Uniform("uSpecular"),       p.Uniform("uTranslucent"),  p.Uniform("uGround"),
                  p.Uniform("uGrassy"),         p.Uniform("uShore"),        p.Uniform("uShadowTexel"),
                  p.Uniform("uShadowMap"),      p.Uniform("uDetail")};
    }
    if (!shadowProgram_.Build(gl_, "shadow", Source("", shaders::kShadowVertex), Source("", shaders::kShadowFragment),
                              error))
        return false;
    shadowLight_ = shadowProgram_.Uniform("uLight");
    if (!shadows_[0].Create(gl_, kShadowSize[0], 1) || !shadows_[1].Create(gl_, kShadowSize[1], 2)) {
        error = "the driver offers no depth framebuffer for shadows";
        return false;
    }
    const std::vector<std::uint8_t> detail = GroundDetail::Build(kDetailSize);
    gl_.GenTextures(1, &detailTexture_);
    gl_.BindTexture(GL_TEXTURE_2D, detailTexture_);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDetailSize, kDetailSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, detail.data());
    gl_.GenerateMipmap(GL_TEXTURE_2D);
    // Nearest between mip levels: a software rasteriser pays for the blend across them, and the
    // detail is soft enough not to show the step.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void SceneDrawer::ReleaseLook() {
    if (detailTexture_) gl_.DeleteTextures(1, &detailTexture_);
    detailTexture_ = 0;
    shadows_[0].Release();
    shadows_[1].Release();
}

void SceneDrawer::PushShadowCasters(const CameraItem& item) {
    const Camera& camera = *item.camera;
    if (scene_ && scene_->GetName() != sunScene_) {
        sunScene_ = scene_->GetName();
        sun_ = SunLight::ForScene(sunScene_);
    }
    // The shore lies at the lowest water's surface; bare ground where the map's own colour is
    // no green.
    shore_ = -1e6f;
    for (const MeshItem& w : water_) shore_ = shore_ < -1e5f ? w.centre.y : std::min(shore_, w.centre.y);
    grassy_ = 1.0f;
    if (!partedItems_.empty()) {
        const Color c = partedItems_.front().colour0;
        grassy_ = c.g > c.r * 1.1f ? 1.0f : 0.0f;
    }

    const bool high = look_.quality == RenderQuality::High;
    const ShadowMap& map = shadows_[high ? 1 : 0];
    const CascadeFit* fits = high ? kHighFit : kMediumFit;
    const Vector3 forward = item.rotation * Vector3::Forward();
    // With one camera the far cascade is drawn every other frame and read as it was between:
    // what it shades lies far off, where a frame's lag cannot be seen. A new scene, level or
    // a second camera draws it afresh.
    const bool keepFar = high && cameras_.size() == 1 && farDrawnFrame_ + 1 == frame_ && farScene_ == lastScene_ &&
                         farLoadTime_ == lastLoadTime_;
    if (!high) {
        farDrawnFrame_ = -2;
    } else if (!keepFar) {
        farDrawnFrame_ = frame_;
        farScene_ = lastScene_;
        farLoadTime_ = lastLoadTime_;
    }
    for (int k = 0; k < map.Cascades(); ++k) {
        drawCascade_[k] = !(keepFar && k == 1);
        if (!drawCascade_[k]) {
            shadowBatches_[k].clear();
            shadowParted_[k].clear();
            continue;
        }
        const Vector3 centre = item.position + forward * fits[k].ahead;
        cascades_[k] =
            ShadowMap::Fit(centre, fits[k].radius, kCasterDepth, sun_.towards, map.Size(), k, map.Cascades());
        const Frustum light(cascades_[k].lightViewProjection);
        shadowVisible_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const MeshItem& m = items_[i];
            // Beyond the near box a small thing's shadow is a texel or two: not worth its draw.
            if (camera.Shows(m.layer) && m.radius >= fits[k].smallest && light.SphereVisible(m.centre, m.radius))
                shadowVisible_.push_back(static_cast<int>(i));
        }
        std::sort(shadowVisible_.begin(), shadowVisible_.end(), [this](int a, int b) {
            return items_[static_cast<std::size_t>(a)].mesh < items_[static_cast<std::size_t>(b)].mesh;
        });
        BuildBatches(shadowVisible_, false, shadowBatches_[k]);
        shadowPartedFirst_[k] = instances_.size();
        if (kGroundCasts[high ? 1 : 0][k]) {
            PushEach(partedItems_, camera, light, shadowParted_[k]);
        } else {
            shadowParted_[k].clear();
        }
    }
}

void SceneDrawer::DrawShadows() {
    const bool high = look_.quality == RenderQuality::High;
    ShadowMap& map = shadows_[high ? 1 : 0];
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_BLEND);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LESS);
    gl_.DepthMask(GL_TRUE);
    // Slopes facing away from the sun would otherwise shade themselves in stripes.
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    gl_.PolygonOffset(2.0f, 4.0f);
    shadowProgram_.Use();
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (int k = 0; k < map.Cascades(); ++k) {
        if (!drawCascade_[k]) continue;
        map.Begin(k);
        gl_.UniformMatrix4fv(shadowLight_, 1, GL_FALSE, cascades_[k].lightViewProjection.m);
        DrawBatches(shadowBatches_[k]);
        DrawEach(partedItems_, shadowParted_[k], shadowPartedFirst_[k], Frustum(cascades_[k].lightViewProjection));
    }
    gl_.Disable(GL_POLYGON_OFFSET_FILL);
    // Back to the picture being drawn: the window's, or the off-screen one of smooth edges, the
    // shore and the lens.
    if (drawing_)
        drawing_->Bind();
    else
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneDrawer::UseShaded(const Matrix4& viewProjection, Vector3 eye, bool translucent, bool ground) {
    const int level = look_.quality == RenderQuality::High ? 1 : 0;
    const ShadedLocations& u = su_[level];
    const ShadowMap& map = shadows_[level];
    shaded_[level].Use();
    gl_.UniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.m);
    gl_.Uniform3f(u.eye, eye.x, eye.y, eye.z);
    gl_.UniformMatrix4fv(u.shadow0, 1, GL_FALSE, cascades_[0].toTexture.m);
    gl_.UniformMatrix4fv(u.shadow1, 1, GL_FALSE, cascades_[map.Cascades() - 1].toTexture.m);
    // Two of the near cascade's texels off the surface.
    gl_.Uniform1f(u.normalOffset, 4.0f * cascades_[0].radius / static_cast<float>(map.Size()));
    const Vector3 to = sun_.towards;
    gl_.Uniform3f(u.sunTo, to.x, to.y, to.z);
    gl_.Uniform3f(u.sunLight, sun_.colour.r * kSunStrength, sun_.colour.g * kSunStrength, sun_.colour.b * kSunStrength);
    // The sky light and what the ground throws back, as the plain look's ambient in linear light.
    gl_.Uniform3f(u.skyLight, 0.27f, 0.33f, 0.44f);
    gl_.Uniform3f(u.groundLight, 0.13f, 0.12f, 0.09f);
    gl_.Uniform1f(u.specular, 0.3f);
    gl_.Uniform1f(u.translucent, translucent ? 1.0f : 0.0f);
    gl_.Uniform1f(u.ground, ground ? 1.0f : 0.0f);
    gl_.Uniform1f(u.grassy, grassy_);
    gl_.Uniform1f(u.shore, shore_);
    gl_.Uniform1i(u.shadowMap, kShadowUnit);
    gl_.Uniform1i(u.detail, kDetailUnit);
    gl_.ActiveTexture(GL_TEXTURE0 + kShadowUnit);
    gl_.BindTexture(GL_TEXTURE_2D, map.Texture());
    gl_.ActiveTexture(GL_TEXTURE0 + kDetailUnit);
    gl_.BindTexture(GL_TEXTURE_2D, detailTexture_);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
}

}  // namespace qd
