// Instantiating a 500-object template: the cost of one copy, hooks included. The aim is below
// 0.5 ms per copy (median). Loading the same tree from its content text is measured next to it.
#include <benchmark/benchmark.h>

#include <string>

#include "host/content/content.h"
#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/behaviour.h"
#include "host/core/reflect.h"
#include "host/core/world.h"

namespace duorun {
namespace {

constexpr int kObjects = 500;

// A behaviour with the mix of fields a track piece has.
class Piece : public Behaviour {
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

class Tint : public Behaviour {
public:
    Color color = Color::White();
    bool shared = false;
    void Reflect(Fields& f) override {
        f("color", color);
        f("shared", shared);
    }
};

struct Fixture {
    Fixture() {
        TypeRegistry& types = world.Get<TypeRegistry>();
        types.RegisterComponent<Piece>("Piece");
        types.RegisterComponent<Tint>("Tint");
        GameObject& outside = world.CreateObject("Outside");
        original = &world.CreateObject("Track", &world.TemplateScene());
        int count = 1;
        Decorate(*original, 0, outside, nullptr);
        for (int b = 0; b < 20 && count < kObjects; ++b) {
            GameObject& branch = original->CreateChild("Branch" + std::to_string(b));
            Decorate(branch, count++, outside, &original->GetTransform());
            Transform* previous = &branch.GetTransform();
            for (int l = 0; l < 24 && count < kObjects; ++l) {
                GameObject& leaf = branch.CreateChild("Leaf" + std::to_string(l));
                Decorate(leaf, count++, outside, previous);
                previous = &leaf.GetTransform();
            }
        }
        objects = count;
    }

    static void Decorate(GameObject& o, int index, GameObject& outside, Transform* next) {
        o.GetTransform().SetLocalPosition({0, 0, static_cast<float>(index)});
        auto& piece = o.AddComponent<Piece>();
        piece.index = index;
        piece.next = next;
        piece.outside = &outside;
        if (index % 2 == 0) o.AddComponent<Tint>();
    }

    World world;
    GameObject* original = nullptr;
    int objects = 0;
};

void BM_InstantiateTemplate(benchmark::State& state) {
    Fixture f;
    // Warm the per-world scratch and the allocator.
    f.world.Destroy(Instantiate(*f.original));
    f.world.ProcessDestroyed();
    for (auto _ : state) {
        GameObject* copy = Instantiate(*f.original);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        f.world.Destroy(copy);
        f.world.ProcessDestroyed();
        state.ResumeTiming();
    }
    state.counters["objects"] = f.objects;
}
BENCHMARK(BM_InstantiateTemplate)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_LoadTreeFromContent(benchmark::State& state) {
    Fixture f;
    const std::string text = SaveObjectTree(*f.original);
    for (auto _ : state) {
        LoadResult result = LoadContentText(f.world, text, "track.json");
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        for (GameObject* o : result.content.objects) f.world.Destroy(o);
        f.world.ProcessDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTreeFromContent)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace duorun

BENCHMARK_MAIN();
