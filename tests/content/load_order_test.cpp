// A one-call load builds each object as it flattens it, and a world may keep its parser for the
// next load; neither may change what a load gives: the fault it names in a file with several
// faults is the one the staged load names, and loads that overlap or follow a larger one read as
// in a fresh world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/test_types.h"
#include "host/content/content.h"
#include "host/content/loader.h"
#include "host/core/scene.h"
#include "host/core/world.h"

namespace duorun::testing {
namespace {

// The staged load of `text`, one unit of work at a time as the scene loader runs it: its error
// line / empty.
std::string StagedError(World& world, const std::string& text) {
    Scene& staging = world.CreateScene("staging", -1, false);
    std::string error;
    {
        ContentLoader loader(world, staging, "two.json", text);
        while (!loader.Step(1)) {
        }
        if (loader.Error() || !loader.Commit()) error = loader.Error()->ToString();
    }
    world.UnloadSceneNow(staging);
    return error;
}

struct TwoFaults {
    const char* what;
    const char* text;
    // the fault the staged order meets first
    const char* error;
};

const TwoFaults kTwoFaults[] = {
    {"a fault in building before a later fault in the tree",
     R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]},
                     {"name": "B", "children": [{"name": 5}]}]})",
     "two.json: objects/B[0]: \"name\" must be a string, got a number"},
    {"a fault in an asset before a later fault in the tree",
     R"({"assets": [{"type": "Nope", "name": "X"}],
         "objects": [{"name": "A", "children": 3}]})",
     "two.json: objects/A: \"children\" must be an array, got a number"},
    {"a fault in a template's building before a fault in an object's tree",
     R"({"templates": [{"name": "T", "tag": 1}],
         "objects": [{"name": "A"}, 7]})",
     "two.json: objects[1]: expected an object, got a number"},
    {"a fault in a field before a later fault in building",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"nope": 1}}]},
                     {"name": "B", "components": [{"type": "Nope"}]}]})",
     "two.json: objects/B: unknown component type \"Nope\""},
    {"a fault in building before a later id used twice",
     R"({"objects": [{"name": "A", "id": "a", "wrong": 1}, {"name": "B", "id": "a"}]})",
     "two.json: objects/A: unknown key \"wrong\""},
    {"a reference to a later object before a later fault in a field",
     R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"self": {"ref": "b"}}}]},
                     {"name": "B", "id": "b", "components": [{"type": "AllFields", "fields": {"number": "x"}}]}]})",
     "two.json: objects/B: AllFields.number: expected an integer, got a string"},
};

TEST(ContentLoadOrder, AOneCallLoadNamesTheFaultTheStagedLoadNames) {
    World world;
    RegisterTestTypes(world);
    for (const TwoFaults& c : kTwoFaults) {
        SCOPED_TRACE(c.what);
        const LoadResult result = LoadContentText(world, c.text, "two.json");
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->ToString(), c.error);
        EXPECT_EQ(StagedError(world, c.text), c.error);
        EXPECT_TRUE(world.ActiveScene().Roots().empty());
    }
}

// A file of `count` objects, each a Linker that refers to the object after it (the last to the
// first), so that every reference but the last points ahead.
std::string Chain(int count) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < count; ++i) {
        const std::string next = std::to_string((i + 1) % count);
        text += (i ? "," : "") + std::string(R"({"name": "L)") + std::to_string(i) +
                R"(", "id": "l)" + std::to_string(i) +
                R"(", "components": [{"type": "Linker", "fields": {"self": {"ref": "l)" + next +
                R"("}}}]})";
    }
    return text + "]}";
}

// Each object's Linker names the object it points at.
std::vector<std::string> Targets(const LoadResult& result) {
    std::vector<std::string> out;
    for (GameObject* o : result.content.objects) {
        GameObject* target = o->GetComponent<Linker>()->self.Get();
        out.push_back(target ? target->Name() : "(none)");
    }
    return out;
}

TEST(ContentLoadOrder, LoadsThatOverlapOrFollowALargerOneReadAsInAFreshWorld) {
    const std::string small = Chain(3);
    const std::string malformed = R"({"objects": [{"name": "A",}]})";
    World fresh;
    RegisterTestTypes(fresh);
    const std::vector<std::string> smallTargets = Targets(LoadContentText(fresh, small, "s.json"));
    ASSERT_EQ(smallTargets, (std::vector<std::string>{"L1", "L2", "L0"}));
    const std::string malformedError =
        LoadContentText(fresh, malformed, "m.json").error.value().ToString();

    World world;
    RegisterTestTypes(world);
    const KeepContentParser keep(world);
    // A staged load holds its parser, parsed and half built, while one-call loads run.
    Scene& staging = world.CreateScene("staging", -1, false);
    ContentLoader staged(world, staging, "big.json", Chain(400));
    for (int i = 0; i < 300; ++i) staged.Step(1);
    ASSERT_FALSE(staged.Finished());
    const LoadResult big = LoadContentText(world, Chain(2000), "big2.json");
    ASSERT_TRUE(big.Ok());
    EXPECT_EQ(Targets(big).back(), "L0");
    EXPECT_EQ(Targets(LoadContentText(world, small, "s.json")), smallTargets);
    EXPECT_EQ(LoadContentText(world, malformed, "m.json").error.value().ToString(), malformedError);
    while (!staged.Step(1)) {
    }
    ASSERT_FALSE(staged.Error().has_value());
    ASSERT_TRUE(staged.Commit());
    ASSERT_EQ(staged.Content().objects.size(), 400u);
    EXPECT_EQ(staged.Content().objects[399]->GetComponent<Linker>()->self->Name(), "L0");
    // and after it, with the parser it left
    EXPECT_EQ(Targets(LoadContentText(world, small, "s.json")), smallTargets);
    world.UnloadSceneNow(staging);
}

}  // namespace
}  // namespace duorun::testing
