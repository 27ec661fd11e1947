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
