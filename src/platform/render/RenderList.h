#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace qd {

class Component;
class RenderComponent;

// What a scene has to show: every renderable component that is enabled on an active object, by
// kind, in the order they were switched on. The components join when they are enabled and
// leave when they are disabled or destroyed (see RenderComponent), so a renderer reads the
// lists instead of searching the scene every frame. Plain data: headless scenes keep one too.
//
// A component whose destruction is asked for stays listed until the end of the frame; readers
// skip those that read as destroyed (Shows).
class RenderList {
public:
    enum class Kind { MeshRenderer, Camera, LineRenderer, ParticleSystem, Outline, WorldCanvas };

    // The listed components of type T, one of the renderable kinds.
    template <class T>
    class Listed {
    public:
        class Iterator {
        public:
            explicit Iterator(RenderComponent* const* at) : at_(at) {}
            T* operator*() const { return static_cast<T*>(*at_); }
            Iterator& operator++() {
                ++at_;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return at_ != other.at_; }

        private:
            RenderComponent* const* at_;
        };

        explicit Listed(const std::vector<RenderComponent*>& items) : items_(items) {}
        Iterator begin() const { return Iterator(items_.data()); }
        Iterator end() const { return Iterator(items_.data() + items_.size()); }
        std::size_t size() const { return items_.size(); }
        bool empty() const { return items_.empty(); }

    private:
        const std::vector<RenderComponent*>& items_;
    };

    RenderList() = default;
    RenderList(const RenderList&) = delete;
    RenderList& operator=(const RenderList&) = delete;

    // Called by the components themselves; joining twice or leaving unlisted does nothing.
    void Add(RenderComponent& item);
    void Remove(RenderComponent& item);

    template <class T>
    Listed<T> Items() {
        return Listed<T>(Packed(T::kRenderListKind));
    }

    // The list of the scene `component` is in.
    static RenderList& Of(const Component& component);
    // For an entry read from a list: false once the destruction of it or of its object has
    // been asked for.
    static bool Shows(const Component& component);

private:
    // Leaving leaves a gap, so that the order holds and leaving costs nothing; the gaps close
    // the next time the list is read.
    struct Entries {
        std::vector<RenderComponent*> items;
        std::size_t gaps = 0;
    };

    const std::vector<RenderComponent*>& Packed(Kind kind);

    std::array<Entries, 6> lists_;
};

}  // namespace qd
