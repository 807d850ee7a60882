// Watching a campaign battle through the match flow, as content/Scripts/Watch.txt plays it: every
// camera in turn, the pause screen, slow and fast motion, the statistics after the battle and the
// battle watched again.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "GameKit.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/cameras/BattleCameras.h"
#include "game/cameras/Camera_Best.h"
#include "game/watch/BattleStatistics.h"
#include "host/render/Camera.h"

using gamekit::FlowTest;
using gamekit::Game;

namespace {
std::string WatchScript() {
    const char* dir = std::getenv("SKIRMORA_CONTENT");
    std::ifstream f(std::string(dir ? dir : "content") + "/Scripts/Watch.txt");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Every unit's place, turn, health and life: equal only for the same battle.
std::vector<float> BattleState(const game::GameController& gc) {
    std::vector<float> v;
    for (const auto& e : gc.bots) {
        const game::PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        if (!pm) continue;
        host::Vector3 p = pm->transform().position();
        host::Quaternion q = pm->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, pm->m_health, pm->isDead ? 1.0f : 0.0f}) v.push_back(f);
    }
    return v;
}

struct Pose {
    host::Vector3 position;
    host::Quaternion rotation;
    bool operator==(const Pose& o) const { return position == o.position && rotation == o.rotation; }
};
}  // namespace

TEST_F(FlowTest, EveryCameraMovesAndTheBattleWatchedAgainIsTheSameBattle) {
    Game g;
    game::BattleStatistics* stats = nullptr;  // found once the main scene stands
    // Where the shown camera stands, per mode: when it first showed, whether it ever stood
    // elsewhere, and where it was when the player last switched away from it.
    std::map<int, Pose> first, left;
    std::map<int, bool> moved;
    int shownMode = -1;
    Pose shownPose;
    std::vector<std::vector<float>> endings;
    std::vector<int> coinsAtEnd;
    std::vector<int> killsOfBlue, lossesOfRed;
    int seenOver = 0;
    auto look = [&] {
        if (!g.hasUi() || !g.ui().gc || !g.ui().battleCameras) return;
        game::Ui_Manager& ui = g.ui();
        game::GameController& gc = *ui.gc;
        game::BattleCameras& cams = *ui.battleCameras;
        if (!stats)
            if (host::GameObject* w = g.world().Find("Battle Watch")) stats = w->GetComponent<game::BattleStatistics>();
        if (gc.canPlay || gc.gameOverCalls > 0) {
            if (host::Camera* c = host::Camera::main()) {
                Pose p{c->transform().position(), c->transform().rotation()};
                int mode = static_cast<int>(cams.currentCamera);
                if (!first.count(mode)) first[mode] = p;
                if (!(p == first[mode])) moved[mode] = true;
                if (mode != shownMode && shownMode >= 0) left[shownMode] = shownPose;
                shownMode = mode;
                shownPose = p;
            }
        }
        if (gc.gameOverCalls > 0 && seenOver == 0) {
            seenOver = 1;
            endings.push_back(BattleState(gc));
        }
        if (gc.gameOverCalls == 0) seenOver = 0;
        if (ui.gameOver_Gui.isShown() && coinsAtEnd.size() < endings.size() && stats) {
            coinsAtEnd.push_back(host::Prefs::GetInt("Consumables"));
            stats->Collect();
            killsOfBlue.push_back(stats->player().kills);
            lossesOfRed.push_back(stats->enemy().losses - stats->enemy().selfLosses);
        }
    };
    ASSERT_TRUE(g.Play(WatchScript(), look));
    game::Ui_Manager& ui = g.ui();

    ASSERT_EQ(first.size(), 5u) << "all five cameras were shown";
    for (const auto& e : first) EXPECT_TRUE(moved[e.first]) << "camera mode " << e.first << " never moved";
    ASSERT_EQ(left.size(), 5u);
    for (const auto& a : left)
        for (const auto& b : left)
            if (a.first < b.first) {
                EXPECT_FALSE(a.second == b.second) << "modes " << a.first << " and " << b.first << " look alike";
            }

    ASSERT_EQ(endings.size(), 2u) << "the battle and the battle watched again";
    EXPECT_EQ(endings[1], endings[0]) << "watched again, the battle ends exactly as it did";
    ASSERT_EQ(ui.results.size(), 2u);
    EXPECT_EQ(ui.results[1], ui.results[0]);
    ASSERT_EQ(coinsAtEnd.size(), 2u);
    EXPECT_EQ(coinsAtEnd[1], coinsAtEnd[0]) << "a battle watched again is not rewarded again";
    EXPECT_EQ(host::Prefs::GetInt("LevelsCompleted"), 1);
    EXPECT_EQ(killsOfBlue, lossesOfRed) << "every red loss but its own blasts is a blue kill";
    EXPECT_GT(killsOfBlue[0], 0);
}

TEST_F(FlowTest, TheWatchedBattleReadsUprightToo) {
    Game g("overseas", 720, 1560);
    ASSERT_TRUE(g.Play(WatchScript()));
    EXPECT_EQ(g.ui().results.size(), 2u);
}

// Turning the phone during a battle: the overview, framed for the wide screen, frames the
// battle again for the upright one (it showed a unit or two at the edge), and back.
TEST_F(FlowTest, TurningThePhoneMidBattleFramesTheBattleAgain) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle + "wait 0.5\n"));
    game::BattleCameras& cams = *g.ui().battleCameras;
    ASSERT_EQ(cams.currentCamera, game::Custom_CameraType::Best);
    for (const char* size : {"720x1560", "1280x720"}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(g.Play(std::string("size ") + size + "\nwait 0.1\n"));
        const float w = static_cast<float>(host::Screen::width()), h = static_cast<float>(host::Screen::height());
        const host::Camera* eye = cams.cameraBest->gameObject().GetComponent<host::Camera>();
        ASSERT_NE(eye, nullptr);
        int seen = 0, living = 0;
        for (const auto& e : g.ui().gc->bots) {
            const game::PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
            if (!pm || pm->isDead) continue;
            ++living;
            host::Vector3 p = eye->WorldToScreenPoint(pm->transform().position(), w, h);
            if (p.z > 0 && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) ++seen;
        }
        EXPECT_GT(living, 0);
        EXPECT_EQ(seen, living);
    }
    host::Screen::SetSize(1280, 720);
}
