// The template the content benchmarks copy, load and destroy: 500 objects (or as many as
// asked) in branches of 24 leaves, each object with a piece behaviour that refers along its
// branch and outside.
#pragma once

#include <string>

#include "host/content/type_registry.h"
#include "host/core/behaviour.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"

namespace duorun::bench {

constexpr int kObjects = 500;

// A behaviour with the mix of fields a track piece has.
class BenchPiece : public Behaviour {
public:
    float speed = 1.0f;
    int index = 0;
    Vector3 offset{0, 0, 0};
    std::string label = "piece";
    Ref<Transform> next;
    Ref<GameObject> outside;

    void Reflect(Fields& f) override {
        f("speed", speed);
        f("index", index);
        f("offset", offset);
        f("label", label);
        f("next", next);
        f("outside", outside);
    }

protected:
    void OnCreate() override { ++created; }
    void OnEnable() override { ++enabled; }

private:
    int created = 0;
    int enabled = 0;
};

class BenchTint : public Behaviour {
public:
    Color color = Color::White();
    bool shared = false;
    void Reflect(Fields& f) override {
        f("color", color);
        f("shared", shared);
    }
};

// A template of `size` objects: branches of 24 leaves (20 of them for 500 objects), each
// object with a piece behaviour that refers along its branch and outside, every other one
// tinted.
struct TrackTemplate {
    explicit TrackTemplate(int size = kObjects) {
        TypeRegistry& types = world.Get<TypeRegistry>();
        types.RegisterComponent<BenchPiece>("BenchPiece");
        types.RegisterComponent<BenchTint>("BenchTint");
        GameObject& outside = world.CreateObject("Outside");
        original = &world.CreateObject("Track", &world.TemplateScene());
        int count = 1;
        Decorate(*original, 0, outside, nullptr);
        for (int b = 0; count < size; ++b) {
            GameObject& branch = original->CreateChild("Branch" + std::to_string(b));
            Decorate(branch, count++, outside, &original->GetTransform());
            Transform* previous = &branch.GetTransform();
            for (int l = 0; l < 24 && count < size; ++l) {
                GameObject& leaf = branch.CreateChild("Leaf" + std::to_string(l));
                Decorate(leaf, count++, outside, previous);
                previous = &leaf.GetTransform();
            }
        }
        objects = count;
    }

    static void Decorate(GameObject& o, int index, GameObject& outside, Transform* next) {
        o.GetTransform().SetLocalPosition({0, 0, static_cast<float>(index)});
        auto& piece = o.AddComponent<BenchPiece>();
        piece.index = index;
        piece.next = next;
        piece.outside = &outside;
        if (index % 2 == 0) o.AddComponent<BenchTint>();
    }

    World world;
    GameObject* original = nullptr;
    int objects = 0;
};

}  // namespace duorun::bench
