#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderLook.h"

namespace qd {

class Scene;
class SceneDrawer;

// Draws what a scene's render list holds with OpenGL 3.3 core, camera by camera: a sunlit sky,
// the map's ground and water, its models and the drones, outlines, lines and particles. Needs a
// current context made by the window; destroy it while that context is still current.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current OpenGL 3.3 core context (made by the window). False + message on failure.
    bool Initialize(std::string& error);
    // Clears and draws every camera that is enabled and shown (active with all parents) in order
    // of Camera::depth, each into its normalised viewport rect of the framebuffer; the UI is
    // drawn by the window afterwards on top.
    void Render(Scene& scene, int framebufferWidth, int framebufferHeight);
    // Takes effect from the next frame.
    void SetLook(const RenderLook& look);
    const RenderLook& Look() const { return look_; }

    struct Stats {
        double cpuMilliseconds = 0;
        int drawCalls = 0;
        int triangles = 0;
    };
    const Stats& LastStats() const { return stats_; }

    // Waits until everything drawn so far is in the framebuffer: what a frame's drawing costs
    // the machine, rasteriser and all, is only known after it.
    static void Finish();

    // RGBA8 rows from the top, for screenshots (reads the back buffer after Render).
    static std::vector<std::uint8_t> ReadPixels(int width, int height);

private:
    std::unique_ptr<SceneDrawer> drawer_;
    Stats stats_;
    RenderLook look_;
};

}  // namespace qd
