#pragma once

#include <utility>
#include <vector>

namespace qd {

class GameObject;
class Outline;
class RenderList;

// The outlines a frame shows, found by object: a mesh is ringed by the nearest outline on its
// object or above it. Gathered once a frame; the buffer keeps its size.
class OutlineIndex {
public:
    void Gather(RenderList& list);
    const Outline* Of(const GameObject& object) const;

private:
    std::vector<std::pair<const GameObject*, const Outline*>> byObject_;  // sorted by object
};

}  // namespace qd
