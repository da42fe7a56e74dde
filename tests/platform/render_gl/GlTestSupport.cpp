/*
 * Lends one GL renderer to the render tests of a process and turns what it draws into pixel counts
 * and positions. SetUp fetches the renderer, Build registers and loads a scene, Draw renders the
 * active scene and reads the buffer back, and the returned Picture is searched by colour. Build
 * has to come before Draw, which dereferences the active scene.
 */
#include "GlTestSupport.h"

#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Texture.h"
#include "support/DisplayPolicy.h"
#include "support/OffscreenGlContext.h"

namespace qd::testing {

namespace {

struct Holder {
    OffscreenGlContext context;
    std::unique_ptr<GlRenderer> renderer;  // goes before the context it draws with
    std::string error;
    bool displayMissing = false;
    bool ok = false;

    Holder() {
        if (!context.Create(kBufferWidth, kBufferHeight, error, &displayMissing)) return;
        renderer = std::make_unique<GlRenderer>();
        ok = renderer->Initialize(error);
    }
    ~Holder() { renderer.reset(); }
};

}  // namespace

GlRenderer* SharedRenderer(std::string& whyNot, bool& displayMissing) {
    // Built on the first call only, so a failed start is remembered too: later calls report the
    // same reason instead of trying again.
    static Holder holder;
    whyNot = holder.error;
    displayMissing = holder.displayMissing;
    return holder.ok ? holder.renderer.get() : nullptr;
}

double Picture::Share(int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& test) const {
    int hits = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ++total;
            if (test(At(x, y))) ++hits;
        }
    // An empty rectangle gives 0 rather than a division by zero. The corners are not clamped, so
    // callers keep them inside the picture.
    return total ? static_cast<double>(hits) / total : 0.0;
}

bool Picture::Centroid(const std::function<bool(Pixel)>& test, double& cx, double& cy) const {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (test(At(x, y))) {
                sx += x;
                sy += y;
                ++n;
            }
    // With no match cx and cy keep the caller's values, so the result has to be checked before
    // they are used.
    if (n == 0) return false;
    cx = sx / n;
    cy = sy / n;
    return true;
}

int Picture::Count(const std::function<bool(Pixel)>& test) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (test(At(x, y))) ++n;
    return n;
}

bool Picture::SavePng(const std::filesystem::path& file) const {
    Texture texture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel p = At(x, y);
            // Rows are flipped for the texture: in a picture 120 high, row 0 goes to row 119.
            // Alpha is written as 1 whatever was read back.
            texture.SetPixel(x, height - 1 - y, Color(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, 1.0f));
        }
    return texture.SavePng(file);
}

void RenderTest::SetUp() {
    std::string why;
    bool missing = false;
    renderer = SharedRenderer(why, missing);
    if (!renderer && missing) QD_NO_DISPLAY(why);
    ASSERT_NE(renderer, nullptr) << why;
}

Scene& RenderTest::Build(const std::function<void(Scene&)>& build, const std::string& name) {
    // The registered lambda reads builder_ when the scene loads, so loading an earlier name again
    // would run the latest builder, not its own.
    builder_ = build;
    app.RegisterScene(name, [this](Scene& s) { builder_(s); });
    const Scene* before = app.GetActiveScene();
    app.LoadScene(name);
    // A scene replaces the current one at the end of a frame.
    if (before) app.RunFrame(1.0f / 60.0f);
    return *app.GetActiveScene();
}

Picture RenderTest::Draw(int width, int height) {
    renderer->Render(*app.GetActiveScene(), width, height);
    return {width, height, GlRenderer::ReadPixels(width, height)};
}

void RenderTest::Frames(int n) {
    for (int i = 0; i < n; ++i) app.RunFrame(1.0f / 60.0f);
}

GameObject& Box(Scene& scene, Vector3 at, Color colour, float size, const char* mesh) {
    GameObject& box = scene.CreateObject("Box");
    box.GetTransform().SetPosition(at);
    box.GetTransform().SetLocalScale(Vector3::One() * size);
    auto& renderer = box.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    // This leaves a single material; a model with a second tinted slot needs another pushed on
    // afterwards.
    renderer.materials = {Material{colour, "paint"}};
    return box;
}

GameObject& CameraAt(Scene& scene, Vector3 at, Quaternion rotation) {
    GameObject& camera = scene.CreateObject("Camera");
    camera.GetTransform().SetPositionAndRotation(at, rotation);
    camera.AddComponent<Camera>();
    return camera;
}

}  // namespace qd::testing
