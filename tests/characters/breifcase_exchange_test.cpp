/*
 * Plays a briefcase handover on the world's simulated clock. A waypoint event on the courier's
 * path calls the exchange, which pauses the path, idles the courier, switches the case on or off
 * after the talk and then lets him walk on. The fixture sets this going, so the tests count their
 * seconds from the path's start and vary only the case, an alert or the exchange's enabled state.
 */
#include "gameplay/breifcase_exchange.h"

#include "character_fixture.h"
#include "engine/core/log.h"

namespace sl::test {
namespace {

using Anim = CharacterAnimEnum;

// A courier walking with the case; the exchange point is its second waypoint, 2 m ahead (1 s at 2 m/s).
class Exchange : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        courier = &character("Courier", CharacterTypeEnum::ENEMY, Anim::Suitcase_walk, &path("Route", {0, 2, 60}), "");
        PathMover* mover = courier->pathMover();
        mover->waypointEvents.resize(3);
        // The target is named by component and method, so it can be bound before the exchange is
        // added below, as long as that happens before the courier reaches the waypoint.
        mover->waypointEvents[1].addBinding(
            {&courier->gameObject(), "BreifcaseExchange", "StopForBriefcaseExchanging", {}});
        bag = &world->createObject("Briefcase", &courier->gameObject());
        exchange = courier->gameObject().addComponent<BreifcaseExchange>();
        exchange->briefCase = bag;
        exchange->talkingTime = 10;
        courier->startCharacterBehaviour();
        mover->start();
    }
    float z() const { return courier->transform().position().z; }

    CharacterBehaviour* courier = nullptr;
    BreifcaseExchange* exchange = nullptr;
    GameObject* bag = nullptr;
};

TEST_F(Exchange, TheCourierStopsHandsTheCaseOverAndWalksOnWithoutIt) {
    LogCapture log;
    // Arrival at 1 s plus 10 s of talk puts the handover at 11 s, and two more seconds the
    // departure at 13 s; the checks at 1.2, 10.9, 11.1, 12.9 and 13.2 s bracket those steps.
    seconds(1.2);
    EXPECT_TRUE(courier->pathMover()->isPaused());
    EXPECT_NEAR(z(), 2.f, 0.01f);
    EXPECT_TRUE(playing(*courier, Anim::Suitcase_idle));
    seconds(9.7);  // 10.9 s: still talking, case in hand
    EXPECT_TRUE(bag->activeSelf());
    seconds(0.2);  // the case changes hands at 11 s
    EXPECT_FALSE(bag->activeSelf());
    seconds(1.8);  // 12.9 s: two more seconds standing
    EXPECT_TRUE(courier->pathMover()->isPaused());
    EXPECT_FALSE(log.contains("Resume Walk Finished"));
    seconds(0.3);
    EXPECT_FALSE(courier->pathMover()->isPaused());
    EXPECT_TRUE(log.contains("Resume Walk Finished"));
    EXPECT_TRUE(playing(*courier, Anim::walking_inPlace));
    seconds(1);
    EXPECT_GT(z(), 3.f);
}

TEST_F(Exchange, ABuyerWithoutTheCaseIdlesEmptyHandedAndLeavesCarryingIt) {
    // The case's active state on arrival picks the idle clip and is inverted at the handover, so a
    // hidden case ends up carried.
    bag->setActive(false);
    seconds(1.2);
    EXPECT_TRUE(playing(*courier, Anim::unarmed_idle_01));
    seconds(12);
    EXPECT_TRUE(bag->activeSelf());
    EXPECT_TRUE(playing(*courier, Anim::Suitcase_walk));
    EXPECT_FALSE(courier->pathMover()->isPaused());
}

TEST_F(Exchange, AnAlertDuringTheStopSendsTheCourierOnAtOnceWithTheCaseWhereItIs) {
    LogCapture log;
    CharacterBehaviour& bystander = character("Bystander", CharacterTypeEnum::CIVILIANMALE, Anim::unarmed_idle_01);
    seconds(3);
    ASSERT_TRUE(courier->pathMover()->isPaused());
    // Another character raises the alert, so the exchange has to react to the shared event and not
    // just to its own courier.
    bystander.onAlert();
    EXPECT_TRUE(log.contains("Alert"));
    EXPECT_FALSE(courier->pathMover()->isPaused());
    EXPECT_FALSE(exchange->isRoutineRunning("ResumeWalk"));
    seconds(12);
    EXPECT_TRUE(bag->activeSelf());  // the exchange was abandoned
    EXPECT_GT(z(), 20.f);
}

TEST_F(Exchange, ADisabledExchangeNoLongerHearsAlerts) {
    CharacterBehaviour& bystander = character("Bystander", CharacterTypeEnum::CIVILIANMALE, Anim::unarmed_idle_01);
    seconds(3);
    exchange->setEnabled(false);
    bystander.onAlert();
    EXPECT_TRUE(courier->pathMover()->isPaused());
}

}  // namespace
}  // namespace sl::test
