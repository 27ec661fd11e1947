// Component lookups by type: a component is found as its own class, as any class it derives
// from and as an interface it implements beside Component, never as an unrelated class, the
// same on every call (the answers are remembered per pair of classes).
#include <gtest/gtest.h>

#include <vector>

#include "host/core/behaviour.h"
#include "host/core/game_object.h"
#include "host/core/world.h"

namespace duorun {
namespace {

class Clickable {
public:
    virtual ~Clickable() = default;
    virtual int Clicks() const = 0;
};

class Base : public Behaviour {};
class Derived : public Base {};
class Other final : public Behaviour {};
// The interface second, so that reaching it moves the pointer.
class Toggle final : public Behaviour, public Clickable {
public:
    int Clicks() const override { return 3; }
};

TEST(ComponentLookup, FindsClassesBasesAndInterfacesAndNothingElse) {
    World world;
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    Derived& derived = a.AddComponent<Derived>();
    Other& other = a.AddComponent<Other>();
    Toggle& toggle = b.AddComponent<Toggle>();
    Base& base = b.AddComponent<Base>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(a.GetComponent<Base>(), &derived);
        EXPECT_EQ(a.GetComponent<Derived>(), &derived);
        EXPECT_EQ(a.GetComponent<Other>(), &other);
        EXPECT_EQ(a.GetComponent<Behaviour>(), &derived);
        EXPECT_EQ(a.GetComponent<Toggle>(), nullptr);
        EXPECT_EQ(a.GetComponent<Clickable>(), nullptr);
        EXPECT_EQ(b.GetComponent<Base>(), &base);
        EXPECT_EQ(b.GetComponent<Derived>(), nullptr);
        EXPECT_EQ(b.GetComponent<Other>(), nullptr);
        ASSERT_EQ(b.GetComponent<Clickable>(), static_cast<Clickable*>(&toggle));
        EXPECT_EQ(b.GetComponent<Clickable>()->Clicks(), 3);
        EXPECT_EQ(b.GetComponent<const Toggle>(), &toggle);
        std::vector<Behaviour*> all;
        b.GetComponents(all);
        EXPECT_EQ(all, (std::vector<Behaviour*>{&toggle, &base}));
        EXPECT_EQ(a.GetComponents<Base>(), std::vector<Base*>{&derived});
    }
}

}  // namespace
}  // namespace duorun

namespace duorun {
namespace {

// A template's tree never runs hooks, yet a lookup below it sees its active objects, as one
// below a live object does; an inactive object's tree is searched only when asked to.
TEST(ComponentLookup, BelowATemplateActiveObjectsAreFoundAndBelowAnInactiveOneNone) {
    World world;
    GameObject& original = world.CreateObject("template", &world.TemplateScene());
    original.CreateChild("child").AddComponent<Other>();
    GameObject& hidden = original.CreateChild("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Base>();
    EXPECT_NE(original.GetComponentInChildren<Other>(), nullptr);
    EXPECT_EQ(original.GetComponentInChildren<Base>(), nullptr);
    EXPECT_EQ(original.GetComponentsInChildren<Other>().size(), 1u);

    GameObject& live = world.CreateObject("live");
    live.CreateChild("child").AddComponent<Other>();
    live.SetActive(false);
    EXPECT_EQ(live.GetComponentInChildren<Other>(), nullptr);
    EXPECT_TRUE(live.GetComponentsInChildren<Other>().empty());
    EXPECT_NE(live.GetComponentInChildren<Other>(true), nullptr);
}

}  // namespace
}  // namespace duorun
