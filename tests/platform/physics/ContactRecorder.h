#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace qd {

// Notes every trigger enter and collision start its object hears, by the other side's name.
class ContactRecorder : public Component {
public:
    std::vector<std::string> triggers;
    std::vector<std::string> collisionNames;
    std::vector<Collision> collisions;
    std::function<void(Collider&)> onTrigger;

    void OnTriggerEnter(Collider& other) override {
        triggers.push_back(other.GetGameObject().GetName());
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter(const Collision& collision) override {
        collisionNames.push_back(collision.collider->GetGameObject().GetName());
        collisions.push_back(collision);
    }
};

}  // namespace qd
