// Time controls: every speed runs the same frames, so the battle ends exactly the same; paused,
// game time stands while the cameras can still move.
#include <gtest/gtest.h>

#include "game/cameras/Camera_Best.h"
#include "game/watch/BattleSpeed.h"
#include "support/Content.h"
#include "support/WatchedBattle.h"

using namespace game;
using watch_test::ReadContent;
using watch_test::WatchedBattle;

namespace {

struct Outcome {
    uint64_t hash = 0;
    long shownFrames = 0;
    double gameOverAt = 0;
};

// Plays one battle at a fixed speed index and records how it ended. If the build fails, the zeroed
// Outcome comes back, and the gameOverAt check in the test below catches it.
Outcome Watch(const std::string& army, int speedIndex) {
    WatchedBattle b;
    Outcome o;
    if (!b.Build(army.c_str())) return o;
    auto& speed = b.world().CreateObject("Speed").AddComponent<BattleSpeed>();
    speed.SetSpeedIndex(speedIndex);
    b.Deal();
    // The cap counts shown frames: 28800 of them are two minutes of game time at quarter speed,
    // against eight at normal speed.
    while (b.gc->gameOverCalls == 0 && o.shownFrames < 60 * 60 * 8) {
        b.world().Frame(1.0f / 60.0f);
        ++o.shownFrames;
    }
    o.hash = b.session.StateHash();
    o.gameOverAt = b.gc->firstGameOverTime - b.gc->beginTime;
    return o;
}
}  // namespace

TEST(BattleSpeed, EverySpeedEndsTheBattleTheSameWay) {
    std::string army = ReadContent("Armies/Mixed20v20.json");
    ASSERT_FALSE(army.empty());
    Outcome normal = Watch(army, 2);
    ASSERT_GT(normal.gameOverAt, 1.0);
    struct Case {
        int index;
        double framesPerShown;
    };
    // Shown frames times game frames per shown frame should give the normal count. A 4x frame runs
    // four game frames, so a battle of 3601 needs 901 shown frames and comes out as 3604; the
    // tolerance of 4 absorbs that rounding.
    for (Case c : {Case{4, 4.0}, Case{3, 2.0}, Case{0, 0.25}}) {
        Outcome o = Watch(army, c.index);
        EXPECT_EQ(o.hash, normal.hash) << BattleSpeed::kSpeeds[static_cast<size_t>(c.index)] << "x";
        EXPECT_DOUBLE_EQ(o.gameOverAt, normal.gameOverAt);
        EXPECT_NEAR(static_cast<double>(o.shownFrames) * c.framesPerShown, static_cast<double>(normal.shownFrames), 4.0)
            << "shown frames at " << BattleSpeed::kSpeeds[static_cast<size_t>(c.index)] << "x";
    }
}

TEST(BattleSpeed, PausedTheBattleStandsAndTheCamerasStillMove) {
    WatchedBattle b;
    ASSERT_TRUE(b.Build());
    auto& speed = b.world().CreateObject("Speed").AddComponent<BattleSpeed>();
    b.Begin();
    b.Frames(30);
    speed.TogglePause();
    EXPECT_STREQ(speed.Label(), "Paused");
    // Read after pausing and before the next frame, so any advance during the 30 paused frames
    // would show.
    float t = host::Time::time();
    host::Vector3 cam = b.cams().cameraBest->transform().position();
    host::Input::SetKey(host::KeyCode::W, true);
    b.Frames(30);
    host::Input::SetKey(host::KeyCode::W, false);
    EXPECT_FLOAT_EQ(host::Time::time(), t);
    EXPECT_GT(host::Vector3::Distance(b.cams().cameraBest->transform().position(), cam), 1.0f);
    speed.TogglePause();
    b.Frames(1);
    EXPECT_GT(host::Time::time(), t);
    // From normal speed two presses reach 4x; the third checks that the top speed holds.
    speed.Faster();
    speed.Faster();
    speed.Faster();
    EXPECT_STREQ(speed.Label(), "4x");
}
