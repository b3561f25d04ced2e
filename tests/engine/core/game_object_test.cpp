// Looking components up by type: by the registered type and its bases, and by the fallback for what has
// no type of its own (interfaces, plain subclasses, Component itself), first match in the object's order.
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace sl::test {
namespace {

struct Shootable {
    virtual ~Shootable() = default;
    virtual int points() const = 0;
};

class Body : public Component {
    SL_COMPONENT(Body, Component)
};
SL_DEFINE_COMPONENT(Body, Component) {}

class Head : public Body, public Shootable {
    SL_COMPONENT(Head, Body)
public:
    int points() const override { return 2; }
};
SL_DEFINE_COMPONENT(Head, Body) {}

class Other : public Component {
    SL_COMPONENT(Other, Component)
};
SL_DEFINE_COMPONENT(Other, Component) {}

// No type of its own: its type reads as Head's.
class Helmet : public Head {
public:
    int points() const override { return 3; }
};

// No type at all: its type reads as Component's.
struct Loose : Component, Shootable {
    int points() const override { return 1; }
};

TEST(GetComponent, FindsByTypeBaseInterfaceAndFallbackInObjectOrder) {
    World world;
    GameObject& go = world.createObject("target");
    auto* other = go.addComponent<Other>();
    auto* loose = go.addComponent<Loose>();
    auto* helmet = go.addComponent<Helmet>();
    auto* head = go.addComponent<Head>();
    EXPECT_EQ(go.getComponent<Other>(), other);
    EXPECT_EQ(go.getComponent<Component>(), other);
    EXPECT_EQ(go.getComponent<Loose>(), loose);
    EXPECT_EQ(go.getComponent<Shootable>(), loose);
    EXPECT_EQ(go.getComponent<Body>(), helmet);  // a base of Head, through the plain subclass
    EXPECT_EQ(go.getComponent<Head>(), helmet);
    EXPECT_EQ(go.getComponent<Helmet>(), helmet);
    std::vector<Shootable*> shootables;
    go.getComponents<Shootable>(shootables);
    ASSERT_EQ(shootables.size(), 3u);
    EXPECT_EQ(shootables[1]->points(), 3);
    std::vector<Head*> heads;
    go.getComponents<Head>(heads);
    EXPECT_EQ(heads, (std::vector<Head*>{helmet, head}));
    // Destroyed ones count as none at once.
    world.destroy(*helmet);
    EXPECT_EQ(go.getComponent<Body>(), head);
    EXPECT_EQ(go.getComponent<Other>()->gameObject().getComponent<Helmet>(), nullptr);
}

}  // namespace
}  // namespace sl::test
