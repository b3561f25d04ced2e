/*
 * Checks full-screen movies that are played from JSON sequences of text and image layers. A
 * movie's file name is turned into a resource name, the resource is parsed, and play() puts an
 * object into the world that advances as the world steps. The object removes itself at the end of
 * its duration or on a touch, and the Ref that play() returned then tests false. The parser and
 * the fade and scale arithmetic are also tested directly, without a world.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "sdk/full_screen_movie.h"

namespace sl::test {
namespace {

// Only the extension of the last path part is dropped, so the dot in the folder "clips.v2" stays.
// A name without an extension is used as it is.
TEST(MovieName, ResolvesToOurOwnSequence) {
    EXPECT_EQ(FullScreenMovie::sequenceName("StudioSplash.mp4"), "movies/StudioSplash");
    EXPECT_EQ(FullScreenMovie::sequenceName("Intro"), "movies/Intro");
    EXPECT_EQ(FullScreenMovie::sequenceName("clips.v2/Outro.mov"), "movies/clips.v2/Outro");
}

// The reason has to name the faulty field and, inside a layer, the layer's index counted from 0.
// The case with two layers has an empty first one, which is valid because every field has a
// default, so the error must point to layer 1.
TEST(MovieSequence, BadSequencesAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"layers": []})", "\"duration\""},
        {R"({"duration": -1})", "\"duration\""},
        {R"({"duration": 1, "background": "black"})", "\"background\""},
        {R"({"duration": 1, "layers": {}})", "\"layers\""},
        {R"({"duration": 1, "layers": [{"kind": "video"}]})", "layer 0: \"kind\""},
        {R"({"duration": 1, "layers": [{"shape": "star"}]})", "layer 0: \"shape\""},
        {R"({"duration": 1, "layers": [{}, {"position": [1]}]})", "layer 1: \"position\""},
        {R"({"duration": 1, "layers": [{"color": "#12"}]})", "layer 0: \"color\""},
        {R"({"duration": 1, "layers": [{"show": "always"}]})", "layer 0: \"show\""},
    };
    for (const Case& c : cases) {
        FullScreenMovie::Sequence s;
        std::string error;
        EXPECT_FALSE(FullScreenMovie::parseSequence(c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(MovieSequence, TheShippedSplashReads) {
    auto text = Resources::loadText(FullScreenMovie::sequenceName("StudioSplash.mp4"));
    ASSERT_TRUE(text);
    FullScreenMovie::Sequence s;
    std::string error;
    ASSERT_TRUE(FullScreenMovie::parseSequence(*text, s, error)) << error;
    EXPECT_GT(s.duration, 1.0);
    EXPECT_LT(s.duration, 8.0);
    EXPECT_FALSE(s.layers.empty());
}

// The layer shows from 1 to 3 seconds. At 1.25 the alpha is 0.25 / 0.5 = 0.5, and the scale is an
// eighth of the way from 0.5 to 1.5, which is 0.625. At 2.75 the alpha is again 0.5, now counted
// back from the end. Outside the span the alpha is 0 and the scale stays at its nearer end value.
TEST(MovieLayer, FadesInAndOutAtTheEndsOfItsSpanAndScalesAcrossIt) {
    FullScreenMovie::Layer l;
    l.showFrom = 1;
    l.showTo = 3;
    l.fade = 0.5f;
    l.scaleFrom = 0.5f;
    l.scaleTo = 1.5f;
    struct Case {
        double t;
        float alpha, scale;
    } cases[] = {{0.5, 0, 0.5f}, {1.0, 0, 0.5f}, {1.25, 0.5f, 0.625f}, {2.0, 1, 1.0f}, {2.75, 0.5f, 1.375f}, {3.0, 0, 1.5f}, {3.5, 0, 1.5f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(FullScreenMovie::layerAlpha(l, c.t), c.alpha) << c.t;
        EXPECT_FLOAT_EQ(FullScreenMovie::layerScale(l, c.t), c.scale) << c.t;
    }
    // With no fade time there is nothing to divide by, and the layer is fully opaque from the
    // first moment of its span.
    l.fade = 0;
    EXPECT_EQ(FullScreenMovie::layerAlpha(l, 1.0), 1.f);
}

// Registers a two-second sequence as a built-in resource, so these tests do not depend on a
// shipped file, and gives each test a new world.
class Movie : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::registerBuiltin("movies/TestMovie", R"({"duration": 2.0, "layers": [
            {"kind": "text", "text": "HELLO", "show": [0.5, 1.5], "fade": 0.5, "color": "#ff0000"},
            {"kind": "image", "shape": "ring", "show": [0, 2]}]})");
        world = std::make_unique<World>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(1.0 / 60);
    }
    std::unique_ptr<World> world;
};

TEST_F(Movie, PlaysOnRealTimeOverEverythingAndEndsByItself) {
    world->clock().setTimeScale(0);  // a movie does not stop with the game
    Ref<FullScreenMovie> movie = FullScreenMovie::play(*world, "TestMovie.mp4");
    ASSERT_TRUE(movie);
    EXPECT_GE(movie->gameObject().getComponent<Canvas>()->sortOrder, 10000);
    // Sixty steps of 1/60 make one second, half of the movie. The 61 steps further down bring the
    // total to 121, one more than two seconds need, so rounding in the summed time cannot leave
    // the movie just short of its end.
    frames(60);
    ASSERT_TRUE(movie);
    EXPECT_NEAR(movie->elapsed(), 1.0, 1e-6);
    EXPECT_FALSE(movie->wasCancelled());
    frames(61);
    EXPECT_FALSE(movie);
    EXPECT_EQ(world->findIncludingInactive("FullScreenMovie"), nullptr);
}

TEST_F(Movie, ATouchAnywhereCancelsIt) {
    Ref<FullScreenMovie> movie = FullScreenMovie::play(*world, "TestMovie.mp4");
    frames(10);
    // The point lies far from the middle, so the area that takes the touch has to cover more than
    // the layers. Ten frames are about 0.17 seconds of a two-second movie, so its end cannot be
    // what removes it.
    world->system<UiSystem>().pointerDown(0, {50, 700});
    frames(1);
    EXPECT_FALSE(movie);
    EXPECT_EQ(world->findIncludingInactive("FullScreenMovie"), nullptr);
}

TEST_F(Movie, ACallerMayForbidTheTouch) {
    // The last argument turns cancelling off. The steps are otherwise those of the test above, so
    // the movie surviving them is due to this flag.
    Ref<FullScreenMovie> movie = FullScreenMovie::play(*world, "TestMovie.mp4", false);
    frames(10);
    world->system<UiSystem>().pointerDown(0, {640, 360});
    frames(1);
    EXPECT_TRUE(movie);
}

TEST_F(Movie, AMovieWithoutASequenceEndsAtOnce) {
    LogCapture log;
    // A failed play() gives null, logs the resource it looked for and leaves no object behind in
    // the world.
    EXPECT_EQ(FullScreenMovie::play(*world, "NoSuchMovie.mp4"), nullptr);
    EXPECT_TRUE(log.contains("movies/NoSuchMovie"));
    EXPECT_EQ(world->findIncludingInactive("FullScreenMovie"), nullptr);
}

}  // namespace
}  // namespace sl::test
