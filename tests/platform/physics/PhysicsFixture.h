/*
 * Gives physics tests an app with an empty scene already loaded, helpers that put named objects,
 * colliders and bodies into it, and a way to run it frame by frame. The building helpers return
 * references to what they made, so a call can go on from a collider to its object and further
 * components. A test builds its objects, runs frames and then reads the results through those
 * references.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace qd {

// A loaded empty scene and shorthands for the objects the physics tests build.
class PhysicsFixture : public testing::Test {
protected:
    PhysicsFixture() {
        app.RegisterScene("t", [](Scene&) {});
        app.LoadScene("t");
    }

    Scene& GetSceneRef() { return *app.GetActiveScene(); }
    PhysicsWorld& Physics() { return GetSceneRef().GetPhysics(); }

    GameObject& Object(const std::string& name, Vector3 position, Transform* parent = nullptr) {
        GameObject& o = GetSceneRef().CreateObject(name, parent);
        // This is a world position even under a parent: a child placed at x = 0 under a parent at
        // x = 1 gets local x = -1.
        o.GetTransform().SetPosition(position);
        return o;
    }
    BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = Vector3::One(),
                     Transform* parent = nullptr) {
        BoxCollider& box = Object(name, position, parent).AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }
    SphereCollider& Sphere(const std::string& name, Vector3 position, float radius = 0.5f,
                           Transform* parent = nullptr) {
        SphereCollider& sphere = Object(name, position, parent).AddComponent<SphereCollider>();
        sphere.SetRadius(radius);
        return sphere;
    }
    // A body floating free of gravity, for tests that want exact figures.
    Rigidbody& FreeBody(GameObject& object, float mass = 1.0f) {
        Rigidbody& body = object.AddComponent<Rigidbody>();
        body.SetMass(mass);
        body.SetUseGravity(false);
        body.SetAngularDrag(0.0f);
        return body;
    }
    void Frames(int count) {
        // Each frame lasts 0.02 s, so 50 frames make one second.
        for (int i = 0; i < count; ++i) app.RunFrame(0.02f);
    }

    App app;
};

}  // namespace qd
