/*
 * Plays small hand-made clips on a World stepped by fixed frames, and checks what the Animation
 * component writes to transforms and what it reports about its states. In outline a test adds
 * clips, starts them by play, crossFade or a state pointer, steps frames, then reads positions,
 * weights, times and isPlaying. Since the two clip helpers make x either ten times the clip time
 * or a constant, one x value tells how far a clip has run or how the weights were shared. Later
 * tests cover layers, rotation, late-found children, copies, clips read from a scene document, and
 * an Animator that starts clips from named bools.
 */
#include "engine/motion/animation.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/motion/animator.h"
#include "engine/motion/motion_types.h"
#include "motion_test_support.h"

namespace sl::test {
namespace {

// x goes 0 -> 10 over one second.
AnimationClip slide(const std::string& name = "slide", WrapMode wrap = WrapMode::Default) {
    // The last key sets the length of one second, so x is ten times the clip time and each
    // quarter-second frame at normal speed adds 2.5.
    AnimationClip c(name, wrap);
    c.positionKey("", 0.f, {0, 0, 0}).positionKey("", 1.f, {10, 0, 0});
    return c;
}

// Holds x at one value.
AnimationClip hold(const std::string& name, float x) {
    // Two equal keys give the clip a length while its pose stays constant, and looping keeps it
    // from ending by itself. In a blend of such clips, x then depends on the weights alone.
    AnimationClip c(name, WrapMode::Loop);
    c.positionKey("", 0.f, {x, 0, 0}).positionKey("", 1.f, {x, 0, 0});
    return c;
}

class AnimationPlay : public ::testing::Test {
protected:
    // The object and component belong to the world and are held by reference. Members are
    // initialised in the order they are declared, so world must stay above object, and object
    // above anim.
    AnimationPlay() : object(world.createObject("Mover")), anim(*object.addComponent<Animation>()) {}
    float x() const { return object.transform().localPosition().x; }
    // 0.25 has an exact binary form, so the frame times add up without rounding and a one-second
    // clip lands exactly on its end after four frames.
    void quarters(int n) { frames(world, n, 0.25); }

    World world;
    GameObject& object;
    Animation& anim;
};

TEST_F(AnimationPlay, RunsOnScaledTimeTimesItsSpeedAndFreezesAtTimeScaleZero) {
    anim.addClip(slide());
    ASSERT_TRUE(anim.play("slide"));
    quarters(1);
    EXPECT_FLOAT_EQ(x(), 2.5f);
    // Speed scales only the time still to come: the next quarter adds 0.5 s of clip time, taking x
    // from 2.5 to 7.5, with no jump for the part already played.
    anim.state("slide")->speed = 2.f;
    quarters(1);
    EXPECT_FLOAT_EQ(x(), 7.5f);
    // Frames still run at scale zero but bring no time, so the clip neither moves nor ends. At
    // scale 0.5 one quarter is 0.125 s, hence 7.5 + 1.25 = 8.75.
    world.clock().setTimeScale(0);
    quarters(4);
    EXPECT_FLOAT_EQ(x(), 7.5f);
    EXPECT_TRUE(anim.isPlaying("slide"));
    world.clock().setTimeScale(0.5);
    anim.state("slide")->speed = 1.f;
    quarters(1);
    EXPECT_FLOAT_EQ(x(), 8.75f);
}

TEST_F(AnimationPlay, CrossFadeMovesTheWeightsLinearlyAndStopsTheOldClip) {
    anim.addClip(hold("left", 0.f));
    anim.addClip(hold("right", 10.f));
    anim.play("left");
    quarters(1);
    // Over one second the old weight falls from 1 to 0 as the new one rises from 0 to 1. After a
    // quarter they are 0.75 and 0.25, so x is 0.75 * 0 + 0.25 * 10 = 2.5.
    ASSERT_TRUE(anim.crossFade("right", 1.f));
    quarters(1);
    EXPECT_FLOAT_EQ(anim.state("left")->weight(), 0.75f);
    EXPECT_FLOAT_EQ(anim.state("right")->weight(), 0.25f);
    EXPECT_FLOAT_EQ(x(), 2.5f);
    quarters(1);
    EXPECT_FLOAT_EQ(x(), 5.f);
    EXPECT_TRUE(anim.isPlaying("left"));  // still fading out
    quarters(2);
    EXPECT_FLOAT_EQ(x(), 10.f);
    EXPECT_FALSE(anim.isPlaying("left"));
    EXPECT_EQ(anim.state("left")->time(), 0.0);  // a stopped clip rewinds
    EXPECT_FLOAT_EQ(anim.state("right")->weight(), 1.f);
}

TEST_F(AnimationPlay, CrossFadeBackMidwayTurnsTheFadesAround) {
    anim.addClip(hold("left", 0.f));
    anim.addClip(hold("right", 10.f));
    anim.play("left");
    anim.crossFade("right", 1.f);
    quarters(2);
    // Both weights stand at 0.5 here. The new fade moves them at a full weight per second, so a
    // quarter later they are 0.75 and 0.25. Spreading the remaining 0.5 over the whole second
    // would give 0.625 instead. The right clip thus reaches zero and stops after half a second.
    anim.crossFade("left", 1.f);
    quarters(1);
    EXPECT_FLOAT_EQ(anim.state("left")->weight(), 0.75f);
    EXPECT_FLOAT_EQ(anim.state("right")->weight(), 0.25f);
    quarters(1);
    EXPECT_FALSE(anim.isPlaying("right"));
    EXPECT_FLOAT_EQ(x(), 0.f);
}

TEST_F(AnimationPlay, FadingInFromNoClipStartsFromTheCurrentPose) {
    // With no other clip playing, the weight that the fading clip does not yet claim goes to the
    // pose the object already has. After one quarter that makes 2.5 + 3 = 5.5.
    object.transform().setLocalPosition({4, 0, 0});
    anim.addClip(hold("right", 10.f));
    anim.crossFade("right", 1.f);
    quarters(1);
    EXPECT_FLOAT_EQ(x(), 0.25f * 10.f + 0.75f * 4.f);  // no jump to the clip's pose
    quarters(3);
    EXPECT_FLOAT_EQ(x(), 10.f);
}

TEST_F(AnimationPlay, NegativeSpeedPlaysBackwardsAndAOnceClipStopsAtItsStart) {
    anim.addClip(slide());
    AnimationState* s = anim.state("slide");
    s->speed = -1.f;
    // The playhead is moved before play, which starts from where it finds it. Time then runs 1,
    // 0.5, 0 over four quarters, and reaching 0 is the end of a Once clip played backwards.
    s->setNormalizedTime(1.f);
    anim.play("slide");
    quarters(2);
    EXPECT_FLOAT_EQ(x(), 5.f);
    EXPECT_FLOAT_EQ(anim.normalizedTime("slide"), 0.5f);
    quarters(2);
    EXPECT_FLOAT_EQ(x(), 0.f);
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimationPlay, BackwardsFromTheStartAOnceClipEndsAtOnce) {
    // Why the game clamps a clip to its end before playing it backwards.
    anim.addClip(slide());
    // The playhead is still at 0, so the first frame would carry it to -0.5, already past the end
    // for this direction. The clip stops in that frame and x stays at the first key.
    anim.state("slide")->speed = -2.f;
    anim.play("slide");
    quarters(1);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FLOAT_EQ(x(), 0.f);
}

// One row of the wrap-mode table: how a one-second slide is played, and what must be seen after
// five quarter-second frames.
struct WrapCase {
    const char* name;
    WrapMode wrap;
    float speed;
    float x;        // after 1.25 s
    bool playing;
    // The normalized time is not folded back into 0 to 1: a loop reads 1.25 after one pass and a
    // quarter. It is 0 for a clip that stopped, because stopping rewinds it.
    float normalized;
};

// Joins the Mover fixture with a table row, so each row runs in a fresh world.
class AnimationWrap : public AnimationPlay, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(AnimationWrap, PastTheEnd) {
    const WrapCase& c = GetParam();
    anim.addClip(slide("slide", c.wrap));
    AnimationState* s = anim.state("slide");
    s->speed = c.speed;
    // Backward rows start at the end, so 1.25 s takes them to 1 - 1.25 = -0.25, as far past the
    // start as the forward rows go past the end.
    if (c.speed < 0) s->setNormalizedTime(1.f);
    anim.play("slide");
    quarters(5);
    EXPECT_FLOAT_EQ(x(), c.x);
    EXPECT_EQ(anim.isPlaying("slide"), c.playing);
    EXPECT_FLOAT_EQ(anim.normalizedTime("slide"), c.normalized);
}

// At 1.25 a loop samples 0.25 (x 2.5), while a ping-pong is on its way back at 0.75 (x 7.5). At
// -0.25 the two swap: the loop samples 0.75 and the ping-pong 0.25. ClampForever holds the end
// pose and goes on playing with its time still running, where Once stops but leaves the end pose
// on the object.
INSTANTIATE_TEST_SUITE_P(
    Modes, AnimationWrap,
    ::testing::Values(WrapCase{"once", WrapMode::Once, 1, 10, false, 0},
                      WrapCase{"defaultIsOnce", WrapMode::Default, 1, 10, false, 0},
                      WrapCase{"loop", WrapMode::Loop, 1, 2.5f, true, 1.25f},
                      WrapCase{"pingPong", WrapMode::PingPong, 1, 7.5f, true, 1.25f},
                      WrapCase{"clampForever", WrapMode::ClampForever, 1, 10, true, 1.25f},
                      WrapCase{"onceBackwards", WrapMode::Once, -1, 0, false, 0},
                      WrapCase{"loopBackwards", WrapMode::Loop, -1, 7.5f, true, -0.25f},
                      WrapCase{"pingPongBackwards", WrapMode::PingPong, -1, 2.5f, true, -0.25f},
                      WrapCase{"clampForeverBackwards", WrapMode::ClampForever, -1, 0, true, -0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationPlay, TheAnimationsWrapModeOverridesTheClipsAndAStateOverridesBoth) {
    anim.addClip(slide("a", WrapMode::Once));
    anim.addClip(slide("b", WrapMode::Once));
    anim.setWrapMode(WrapMode::Loop);           // "every clip loops" ...
    anim.state("b")->wrapMode = WrapMode::Once;  // ... but this one plays once
    // On a layer of its own, so that playing b does not stop a.
    anim.state("b")->layer = 1;
    anim.play("a");
    anim.play("b");
    quarters(5);
    EXPECT_TRUE(anim.isPlaying("a"));
    EXPECT_FALSE(anim.isPlaying("b"));
}

TEST_F(AnimationPlay, NormalizedTimeReadsAndMovesThePlayhead) {
    anim.addClip(slide("slide", WrapMode::Loop));
    anim.play("slide");
    anim.setNormalizedTime("slide", 0.5f);
    // Writes the pose for the present playhead without a frame passing, so the jump to 0.5 shows
    // at once as x 5.
    anim.sample();
    EXPECT_FLOAT_EQ(x(), 5.f);
    quarters(4);
    // One whole second on from 0.5. The pass count is kept in the value, while the pose is that of
    // 0.5 again.
    EXPECT_FLOAT_EQ(anim.normalizedTime("slide"), 1.5f);
    EXPECT_FLOAT_EQ(x(), 5.f);
    EXPECT_FLOAT_EQ(anim.length("slide"), 1.f);
    anim.rewind("slide");
    EXPECT_EQ(anim.state("slide")->time(), 0.0);
}

TEST_F(AnimationPlay, PlayingStopsTheSameLayerOrEverythingAndResumesAPlayingClip) {
    anim.addClip(slide("a", WrapMode::Loop));
    anim.addClip(slide("b", WrapMode::Loop));
    anim.addClip(slide("c", WrapMode::Loop));
    anim.state("c")->layer = 1;
    anim.play("a");
    quarters(1);
    anim.play("a");  // already playing: goes on
    EXPECT_DOUBLE_EQ(anim.state("a")->time(), 0.25);
    anim.play("c");
    EXPECT_TRUE(anim.isPlaying("a"));
    // By default play stops only the states of the same layer: a gives way to b on layer 0, and c
    // on layer 1 goes on. StopAll below clears every layer.
    anim.play("b");
    EXPECT_FALSE(anim.isPlaying("a"));
    EXPECT_TRUE(anim.isPlaying("c"));
    anim.play("a", PlayMode::StopAll);
    EXPECT_FALSE(anim.isPlaying("b"));
    EXPECT_FALSE(anim.isPlaying("c"));
    {
        LogCapture capture;
        // An unknown clip name is not fatal: play returns false and logs the name.
        EXPECT_FALSE(anim.play("missing"));
        EXPECT_TRUE(capture.contains("no clip 'missing'"));
    }
    anim.stop();
    EXPECT_FALSE(anim.isPlaying());
}

TEST(AnimationLayers, AHigherLayerTakesItsWeightFirstPerChannel) {
    World world;
    GameObject& body = world.createObject("Body");
    GameObject& arm = world.createObject("Arm", &body);
    auto* anim = body.addComponent<Animation>();
    AnimationClip walk("walk", WrapMode::Loop);
    walk.positionKey("", 0, {1, 0, 0}).positionKey("", 1, {1, 0, 0});
    walk.positionKey("Arm", 0, {0, 1, 0}).positionKey("Arm", 1, {0, 1, 0});
    AnimationClip aim("aim", WrapMode::Loop);
    aim.positionKey("Arm", 0, {0, 5, 0}).positionKey("Arm", 1, {0, 5, 0});
    anim->addClip(walk);
    anim->addClip(aim);
    // Weight is handed out from the highest layer down, separately for each animated channel. At
    // full weight aim leaves nothing of the Arm position for walk, but the body's own position has
    // no aim track and stays with walk.
    anim->state("aim")->layer = 1;
    anim->play("walk");
    anim->play("aim");
    frames(world, 1);
    EXPECT_FLOAT_EQ(arm.transform().localPosition().y, 5.f);
    EXPECT_FLOAT_EQ(body.transform().localPosition().x, 1.f);  // the channel aim leaves alone
    // Now aim claims a quarter of the Arm channel and walk gets the remaining 0.75, so y is 1.25 +
    // 0.75 = 2.
    anim->state("aim")->setWeight(0.25f);
    frames(world, 1);
    EXPECT_FLOAT_EQ(arm.transform().localPosition().y, 0.25f * 5.f + 0.75f * 1.f);
}

TEST(AnimationLayers, StatesOfOneLayerAskingForMoreThanIsLeftShareIt) {
    World world;
    GameObject& go = world.createObject("A");
    auto* anim = go.addComponent<Animation>();
    anim->addClip(hold("a", 2.f));
    anim->addClip(hold("b", 6.f));
    anim->play("a");
    // Enabled through the state because play would stop a, which is on the same layer. Both then
    // ask for full weight, 2 in all where 1 is to be had, so each gets half: (2 + 6) / 2 = 4.
    anim->state("b")->setEnabled(true);
    anim->state("b")->setWeight(1.f);
    frames(world, 1);
    EXPECT_FLOAT_EQ(go.transform().localPosition().x, 4.f);
}

TEST(AnimationRotation, EulerTracksTurnPerAxisAndQuaternionTracksTakeTheShortArc) {
    World world;
    GameObject& go = world.createObject("A");
    auto* anim = go.addComponent<Animation>();
    AnimationClip euler("euler");
    euler.eulerKey("", 0, {0, 0, 0}).eulerKey("", 1, {0, 90, 0});
    AnimationClip quat("quat");
    // The quat constructor takes w first, so this key is no rotation. Half of the short arc from
    // there to 270 degrees is -45, which reads as 315.
    quat.rotationKey("", 0, glm::quat(1, 0, 0, 0)).rotationKey("", 1, quatFromEuler({0, 270, 0}));
    anim->addClip(euler);
    anim->addClip(quat);
    anim->play("euler");
    frames(world, 2, 0.25);
    EXPECT_NEAR(go.transform().localEulerAngles().y, 45.f, 1e-3);
    anim->play("quat");
    frames(world, 2, 0.25);
    EXPECT_NEAR(go.transform().localEulerAngles().y, 315.f, 1e-3);  // -45: through 0, not through 135
}

TEST(AnimationRotation, ScaleTracksAndMissingChildPathsAreSkipped) {
    World world;
    GameObject& go = world.createObject("A");
    auto* anim = go.addComponent<Animation>();
    AnimationClip grow("grow");
    // The position track has a single key and so holds 5 throughout, while the scale keys give the
    // clip its one-second length. A path that leads to no child must not keep the other tracks
    // from playing.
    grow.scaleKey("", 0, {1, 1, 1}).scaleKey("", 1, {3, 3, 3}).positionKey("No/Such/Child", 0, {5, 5, 5});
    anim->addClip(grow);
    anim->play("grow");
    frames(world, 2, 0.25);
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 2.f);
    // The child appears later: the track finds it then.
    GameObject& no = world.createObject("No", &go);
    GameObject& such = world.createObject("Such", &no);
    GameObject& child = world.createObject("Child", &such);
    // The clip is at 0.75 s in this frame, still short of its end, so it has a pose to write to
    // the child that now exists.
    frames(world, 1, 0.25);
    EXPECT_FLOAT_EQ(child.transform().localPosition().x, 5.f);
}

// --- the list of states that may play: the idle ones are skipped, with the same results -------------

TEST_F(AnimationPlay, OnlyThePlayingStatesAreListedAndAStoppedOneLeavesTheList) {
    for (const char* name : {"a", "b", "c", "d"}) anim.addClip(hold(name, 1.f));
    EXPECT_TRUE(anim.playingStates().empty());
    anim.play("c");
    // The numbers are positions in the order the clips were added, so c is 2. The list is sorted
    // by them and not by when each clip was started.
    EXPECT_EQ(anim.playingStates(), (std::vector<uint32_t>{2}));
    anim.crossFade("a", 0.5f);
    EXPECT_EQ(anim.playingStates(), (std::vector<uint32_t>{0, 2})) << "in clip order, so blends keep their order";
    quarters(3);  // the fade is over: c stopped
    EXPECT_EQ(anim.playingStates(), (std::vector<uint32_t>{0}));
    anim.stop();
    frames(world, 1);
    EXPECT_TRUE(anim.playingStates().empty());
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimationPlay, AStateEnabledThroughItsPointerPlaysAlthoughTheComponentWasNotTold) {
    anim.addClip(hold("idle", 2.f));
    anim.addClip(slide());
    AnimationState* s = anim.state("slide");
    quarters(2);  // kept across frames, as a caller may
    EXPECT_FLOAT_EQ(x(), 0.f);
    // This goes past play and crossFade, so the component has to notice the state by itself on the
    // next frame. The weight is set as well so that the clip's pose counts in full, giving x 5
    // after half a second.
    s->setEnabled(true);
    s->setWeight(1.f);
    quarters(2);
    EXPECT_FLOAT_EQ(x(), 5.f);
    EXPECT_TRUE(anim.isPlaying("slide"));
}

// Plays a clip by name when an event calls it (a handler that starts another clip mid-step).
class FadeOnEvent : public Component {
    SL_COMPONENT(FadeOnEvent, Component)
public:
    // Needs an Animation on the same object, since the pointer is used unchecked. The ten-second
    // fade far outlasts the test, so main is still playing when the times are read.
    void fadeTo(std::string name) { getComponent<Animation>()->crossFade(name, 10.f); }
};
// Registers the method under the name that the clip event below uses to call it.
SL_DEFINE_COMPONENT(FadeOnEvent, Component) { t.method("fadeTo", &FadeOnEvent::fadeTo); }

TEST(AnimationPlayingList, AClipStartedByAnEventAdvancesThisFrameOnlyWhenItComesLaterInClipOrder) {
    // As in a walk over every state: a state after the one whose event fired still steps this frame,
    // one before it from the next frame on.
    struct Case {
        const char* started;
        double afterOneFrame, afterTwo;
    };
    // The clips are added as early, main, late, and the event at 0.1 fires in the first 0.2 s
    // frame, while main is being stepped. The walk is already past early, which stays at 0 until
    // the next frame. It has yet to reach late, which therefore gets the full 0.2 at once.
    for (const Case& c : {Case{"early", 0.0, 0.2}, Case{"late", 0.2, 0.4}}) {
        SCOPED_TRACE(c.started);
        World world;
        GameObject& object = world.createObject("Actor");
        object.addComponent<FadeOnEvent>();
        Animation& anim = *object.addComponent<Animation>();
        anim.addClip(hold("early", 1.f));
        AnimationClip main = hold("main", 1.f);
        main.event(0.1f, "fadeTo", std::string(c.started));
        anim.addClip(main);
        anim.addClip(hold("late", 1.f));
        anim.play("main");
        frames(world, 1, 0.2);
        ASSERT_TRUE(anim.isPlaying(c.started));
        EXPECT_NEAR(anim.state(c.started)->time(), c.afterOneFrame, 1e-6);
        frames(world, 1, 0.2);
        EXPECT_NEAR(anim.state(c.started)->time(), c.afterTwo, 1e-6);
    }
}

TEST_F(AnimationPlay, AHeldPoseIsWrittenOnceSoTheTransformDoesNotReadAsMoved) {
    anim.addClip(hold("still", 3.f));
    anim.addClip(hold("other", 5.f));
    anim.play("still");
    frames(world, 1);
    EXPECT_FLOAT_EQ(x(), 3.f);
    // The version is how others tell that a transform moved, so a held pose must leave it alone
    // for all ten frames.
    const uint32_t version = object.transform().version();
    frames(world, 10);
    EXPECT_EQ(object.transform().version(), version) << "the same value again is no change";
    // The comparison has to be with the transform's present value. Checking only whether the
    // clip's own value had changed would leave x at 7.
    object.transform().setLocalPosition({7, 0, 0});  // someone else moves it: the clip puts it back
    frames(world, 1);
    EXPECT_FLOAT_EQ(x(), 3.f);
    anim.crossFade("other", 1.f);
    // Read after crossFade and before the frame, so that only a write made by the frame itself can
    // raise it.
    const uint32_t fading = object.transform().version();
    frames(world, 1);
    EXPECT_GT(object.transform().version(), fading);
    EXPECT_GT(x(), 3.f);
}

TEST(AnimationEnable, PlaysItsDefaultClipWhenEnabledAndDoesNothingWhileDisabled) {
    World world;
    GameObject& go = world.createObject("A");
    // Kept inactive while it is set up, so that the clip and the default name are both in place
    // when the component is first enabled.
    go.setActive(false);
    auto* anim = go.addComponent<Animation>();
    anim->addClip(slide("idle", WrapMode::Loop));
    anim->defaultClip = "idle";
    go.setActive(true);
    EXPECT_TRUE(anim->isPlaying("idle"));
    frames(world, 1, 0.25);
    EXPECT_FLOAT_EQ(go.transform().localPosition().x, 2.5f);
    anim->setEnabled(false);
    frames(world, 2, 0.25);
    EXPECT_FLOAT_EQ(go.transform().localPosition().x, 2.5f);
    EXPECT_DOUBLE_EQ(anim->state("idle")->time(), 0.25);
    // Disabling froze the playhead at 0.25 and enabling goes on from there: the next frame reaches
    // 0.5 and x 5. A restart of the default clip would give 2.5.
    anim->setEnabled(true);
    frames(world, 1, 0.25);
    EXPECT_FLOAT_EQ(go.transform().localPosition().x, 5.f);
}

TEST(AnimationCopy, ACopyAnimatesItsOwnChildrenFromWhereTheOriginalWas) {
    World world;
    GameObject& root = world.createObject("Door");
    GameObject& leaf = world.createObject("Leaf", &root);
    auto* anim = root.addComponent<Animation>();
    AnimationClip open("open", WrapMode::ClampForever);
    open.positionKey("Leaf", 0, {0, 0, 0}).positionKey("Leaf", 1, {0, 4, 0});
    anim->addClip(open);
    anim->play("open");
    frames(world, 1, 0.25);
    // The copy takes over the playing state at 0.25 s as well as the clip, so one frame later both
    // leaves are at 4 * 0.5 = 2.
    GameObject* copy = world.instantiate(root);
    GameObject& copyLeaf = copy->transform().find("Leaf")->gameObject();
    frames(world, 1, 0.25);
    EXPECT_FLOAT_EQ(leaf.transform().localPosition().y, 2.f);
    EXPECT_FLOAT_EQ(copyLeaf.transform().localPosition().y, 2.f);
    // Stopping the copy must not reach the original, which goes on to 0.75 s and y 3. The copy's
    // leaf keeps its last pose, as stop does not put it back.
    copy->getComponent<Animation>()->stop();
    frames(world, 1, 0.25);
    EXPECT_FLOAT_EQ(leaf.transform().localPosition().y, 3.f);
    EXPECT_FLOAT_EQ(copyLeaf.transform().localPosition().y, 2.f);
}

TEST(AnimationDocument, ClipsComeFromTheSceneDocument) {
    // The document names its component types as strings, so the types are registered before it is
    // built.
    registerMotionTypes();
    CallLog::staticType();
    World world;
    // Keys come in two forms here, a pair of time and value or an object with both. Three events
    // share time 2, the very end of the clip, and differ in the kind of argument: whole number,
    // fraction and none.
    ASSERT_TRUE(world.buildFromDocumentText(R"({"objects": [
        {"name": "Gate", "components": [
            {"type": "CallLog"},
            {"type": "Animation", "defaultClip": "open", "clips": [
                {"name": "open", "length": 2, "wrapMode": "once",
                 "tracks": [{"path": "Bar", "property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 0, 90]]]},
                            {"path": "Bar", "property": "position",
                             "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 2, 0]}]}],
                 "events": [{"time": 1, "method": "hitString", "arg": "half"}, {"time": 2, "method": "hitInt", "arg": 7},
                            {"time": 2, "method": "hitFloat", "arg": 0.5}, {"time": 2, "method": "hit"}]},
                {"name": "shut", "tracks": [{"property": "quaternion", "keys": [[0, [0, 0, 0, 1]]]}]}]}],
         "children": [{"name": "Bar"}]}
    ]})", "gate"));
    GameObject* gate = world.find("Gate");
    ASSERT_TRUE(gate);
    auto* anim = gate->getComponent<Animation>();
    auto* log = gate->getComponent<CallLog>();
    EXPECT_TRUE(anim->exists("shut"));
    EXPECT_TRUE(anim->isPlaying("open"));  // played automatically
    // One second is half of this two-second clip, hence 45 degrees and y 1. The event at 1 falls
    // exactly on the last of these frames and fires in it.
    frames(world, 4, 0.25);
    GameObject* bar = world.find("Gate/Bar");
    EXPECT_NEAR(bar->transform().localEulerAngles().z, 45.f, 1e-3);
    EXPECT_FLOAT_EQ(bar->transform().localPosition().y, 1.f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"hitString:half"}));
    // The frame that reaches the end still fires all three events there, in the order the document
    // lists them, although the clip stops in that same frame.
    frames(world, 4, 0.25);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"hitString:half", "hitInt:7", "hitFloat:0.500000", "hit"}));
    EXPECT_FALSE(anim->isPlaying());
}

TEST(AnimationDocument, ABadClipNamesTheField) {
    registerMotionTypes();
    World world;
    LogCapture capture;
    EXPECT_FALSE(world.buildFromDocumentText(R"({"objects": [{"name": "A", "components": [
        {"type": "Animation", "clips": [{"name": "x", "tracks": [{"property": "colour", "keys": []}]}]}]}]})", "bad"));
    // One mistake gives one log line, with the indices that lead to the bad field. The build fails
    // as a whole, so not even the object that held the clip remains.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("clips[0].tracks[0].property"), std::string::npos) << capture.lines()[0];
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST(AnimatorParameters, HoldsBoolsAndCrossFadesTheBoundClip) {
    World world;
    GameObject& go = world.createObject("Guard");
    auto* anim = go.addComponent<Animation>();
    anim->addClip(hold("idle", 0.f));
    anim->addClip(hold("walk", 8.f));
    auto* animator = go.addComponent<Animator>();
    // Ties the bool Walk to the clip walk with a fade of half a second. Names are told apart by
    // case.
    animator->bindings.push_back({"Walk", "walk", 0.5f});
    EXPECT_FALSE(animator->getBool("Walk"));
    // No binding has this name, so the value is just kept, and a bool that was never set reads as
    // false.
    animator->setBool("Idle", true);
    EXPECT_TRUE(animator->getBool("Idle"));
    anim->play("idle");
    animator->setBool("Walk", true);
    EXPECT_TRUE(animator->getBool("Walk"));
    // Two quarters cover the whole fade, so walk has full weight and idle has been stopped.
    frames(world, 2, 0.25);
    EXPECT_FLOAT_EQ(go.transform().localPosition().x, 8.f);
    EXPECT_FALSE(anim->isPlaying("idle"));
    animator->setBool("Walk", false);
    EXPECT_FALSE(animator->getBool("Walk"));
    EXPECT_TRUE(anim->isPlaying("walk"));  // turning a bool off plays nothing by itself
}

}  // namespace
}  // namespace sl::test
