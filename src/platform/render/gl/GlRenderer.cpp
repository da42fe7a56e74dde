/*
 * Forwards drawing to a SceneDrawer that exists only after a successful Initialize, and times each
 * frame around it. The look is kept here as well, so it can be set before the drawer exists.
 * Finish and ReadPixels are static and look up their own functions from the current context.
 */
#include "platform/render/gl/GlRenderer.h"

#include <SDL.h>

#include <chrono>
#include <cstring>

#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/SceneDrawer.h"

namespace qd {

// Defined here, where SceneDrawer is complete, because the unique_ptr member must be able to
// delete it.
GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Initialize(std::string& error) {
    auto drawer = std::make_unique<SceneDrawer>();
    // A drawer that fails is dropped here, and drawer_ keeps what it held.
    if (!drawer->Initialize(error)) return false;
    drawer_ = std::move(drawer);
    drawer_->SetLook(look_);
    return true;
}

void GlRenderer::SetLook(const RenderLook& look) {
    look_ = look;
    if (drawer_) drawer_->SetLook(look);
}

void GlRenderer::Render(Scene& scene, int framebufferWidth, int framebufferHeight) {
    const auto start = std::chrono::steady_clock::now();
    // Cleared first, so a frame without a drawer reports zero counts.
    stats_ = {};
    if (drawer_) drawer_->Render(scene, framebufferWidth, framebufferHeight, stats_.drawCalls, stats_.triangles);
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void GlRenderer::Finish() {
    if (const auto finish = reinterpret_cast<PFNGLFINISHPROC>(SDL_GL_GetProcAddress("glFinish"))) finish();
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const auto readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(SDL_GL_GetProcAddress("glReadPixels"));
    const auto pixelStore = reinterpret_cast<PFNGLPIXELSTOREIPROC>(SDL_GL_GetProcAddress("glPixelStorei"));
    if (!readPixels || !pixelStore) return {};
    const std::size_t row = static_cast<std::size_t>(width) * 4u;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    // Rows must be tightly packed to match `row`; an alignment of 8 would pad a 3-pixel row from
    // 12 bytes to 16.
    pixelStore(GL_PACK_ALIGNMENT, 1);
    readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL hands rows from the bottom; pictures are read from the top.
    std::vector<std::uint8_t> swap(row);
    // With 5 rows this swaps 0 with 4 and 1 with 3; the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

}  // namespace qd
