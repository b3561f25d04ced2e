// The privacy notice: shown until answered once, by either button; a missing panel is skipped.
#include "services_fixture.h"

#include "services/consent_script.h"

namespace sl::test {
namespace {

class PrivacyNotice : public ServicesFixture {
protected:
    // A fresh scene start with the notice; returns whether its panel shows.
    bool start() {
        world = std::make_unique<World>();
        GameObject& root = world->createObject("Consent");
        root.setActive(false);
        world->createObject("Dialog", &root);
        script = root.addComponent<ConsentScript>();
        root.setActive(true);
        world->step(1.0 / 60);
        return world->findIncludingInactive("/Consent/Dialog")->activeSelf();
    }
    ConsentScript* script = nullptr;
};

TEST_F(PrivacyNotice, EitherAnswerHidesTheNoticeForGood) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Preferences::store().deleteAll();
        ASSERT_TRUE(start());
        EXPECT_FALSE(script->PrivacyPolicyLink.empty());  // the maker's address stands in for an empty one
        if (yes) script->Yes();
        else script->No();
        EXPECT_FALSE(world->findIncludingInactive("/Consent/Dialog")->activeSelf());
        EXPECT_EQ(Preferences::store().getInt("ConsentAccepted"), 1);
        EXPECT_FALSE(start());
        EXPECT_FALSE(start());
    }
}

TEST_F(PrivacyNotice, WithoutAFirstChildTheStepIsSkipped) {
    world = std::make_unique<World>();
    GameObject& root = world->createObject("Consent");
    auto* lone = root.addComponent<ConsentScript>();
    world->step(1.0 / 60);
    EXPECT_EQ(lone->dilog.get(), nullptr);
    lone->Yes();  // nothing to hide; the answer is still stored
    EXPECT_EQ(Preferences::store().getInt("ConsentAccepted"), 1);
}

}  // namespace
}  // namespace sl::test
