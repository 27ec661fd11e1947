// A small world with helpers to place colliders and bodies, and a behaviour that records the
// contacts its object hears of.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/behaviour.h"
#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/physics/body.h"
#include "host/physics/collider.h"
#include "host/physics/physics.h"

namespace duorun::testing {

class ContactRecorder : public Behaviour {
public:
    // names of the other objects, in the order heard
    std::vector<std::string> others;
    // runs after recording, for tests that act from inside a contact
    std::function<void(GameObject&)> then;

protected:
    void OnContact(GameObject& other) override {
        others.push_back(other.Name());
        if (then) then(other);
    }
};

class PhysicsWorld : public ::testing::Test {
protected:
    // One frame that runs exactly one physics step.
    void StepOnce() { world.Step(world.GetTime().FixedDeltaTime()); }

    GameObject& Box(const std::string& name, const Vector3& position,
                    const Vector3& size = {1, 1, 1}, bool body = false) {
        GameObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.AddComponent<BoxCollider>(Vector3(0, 0, 0), size);
        if (body) o.AddComponent<Body>();
        o.AddComponent<ContactRecorder>();
        return o;
    }
    GameObject& Sphere(const std::string& name, const Vector3& position, float radius = 0.5f,
                       bool body = false) {
        GameObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.AddComponent<SphereCollider>(Vector3(0, 0, 0), radius);
        if (body) o.AddComponent<Body>();
        o.AddComponent<ContactRecorder>();
        return o;
    }
    static std::vector<std::string>& Heard(GameObject& o) {
        return o.GetComponent<ContactRecorder>()->others;
    }
    Physics& physics() { return world.Get<Physics>(); }

    World world;
};

}  // namespace duorun::testing
