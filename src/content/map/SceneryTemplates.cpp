/*
 * Registers a builder for each of the three plants, which makes a fresh object in the scene it is
 * given. The visible models are scaled to fill a height of 1 above the origin, and a single
 * collider sits on the root object, so scaling the root sizes looks and collision together.
 */
#include "content/map/SceneryTemplates.h"

#include <string>

#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MeshRenderer.h"

namespace qd {

namespace {

const Color kPineGreen{0.12f, 0.3f, 0.15f};
const Color kLeafGreen{0.3f, 0.52f, 0.18f};
const Color kBushGreen{0.26f, 0.44f, 0.17f};
const Color kBark{0.36f, 0.26f, 0.17f};

void Look(GameObject& object, const char* model, Color colour, const char* material) {
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = model;
    renderer.materials = {Material{colour, material}};
}

// Position and scale are local to the plant, so a part follows whatever scale the plant is given
// later.
GameObject& Part(Scene& scene, GameObject& plant, const char* name, Vector3 at, Vector3 scale) {
    GameObject& part = scene.CreateObject(name, &plant.GetTransform());
    part.GetTransform().SetLocalPosition(at);
    part.GetTransform().SetLocalScale(scale);
    return part;
}

// A standing capsule over the plant's unit height, as the map's own trees have.
void Trunk(GameObject& plant, float radius) {
    auto& capsule = plant.AddComponent<CapsuleCollider>();
    capsule.SetRadius(radius);
    capsule.SetHeight(1.0f);
    capsule.SetDirection(1);
    // Half the height up, so the capsule stands on the origin instead of being sunk halfway into
    // the ground.
    capsule.SetCenter({0.0f, 0.5f, 0.0f});
}

}  // namespace

void RegisterSceneryTemplates(App& app) {
    // The index is the placeholder's kind less one, so the order of kPlantTemplates must match the
    // builders here.
    app.RegisterTemplate(std::string(kPlantTemplates[0]), [](Scene& scene) -> GameObject& {
        GameObject& pine = scene.CreateObject(std::string(kPlantTemplates[0]));
        Look(pine, "tree", kPineGreen, "tree");
        Trunk(pine, 0.5f);
        return pine;
    });
    app.RegisterTemplate(std::string(kPlantTemplates[1]), [](Scene& scene) -> GameObject& {
        GameObject& tree = scene.CreateObject(std::string(kPlantTemplates[1]));
        // A short trunk under a round crown; the cylinder model is 2 high, the sphere 1 across.
        Look(Part(scene, tree, "Trunk", {0.0f, 0.2f, 0.0f}, {0.14f, 0.2f, 0.14f}), "cylinder", kBark, "bark");
        // The trunk spans 0 to 0.4 (0.2 either side of 0.2) and the crown 0.32 to 1, so they
        // overlap by 0.08 and show no gap.
        Look(Part(scene, tree, "Crown", {0.0f, 0.66f, 0.0f}, {1.0f, 0.68f, 1.0f}), "sphere", kLeafGreen, "tree");
        Trunk(tree, 0.45f);
        return tree;
    });
    app.RegisterTemplate(std::string(kPlantTemplates[2]), [](Scene& scene) -> GameObject& {
        GameObject& bush = scene.CreateObject(std::string(kPlantTemplates[2]));
        Look(Part(scene, bush, "Leaves", {0.0f, 0.5f, 0.0f}, Vector3::One()), "sphere", kBushGreen, "tree");
        auto& box = bush.AddComponent<BoxCollider>();
        // A little narrower than the leaves, which are 1 across, so a drone can brush their edge
        // without hitting the box.
        box.SetSize({0.8f, 1.0f, 0.8f});
        box.SetCenter({0.0f, 0.5f, 0.0f});
        return bush;
    });
}

}  // namespace qd
