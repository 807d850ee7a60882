#include "game/watch/AfterBattlePanel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "game/armies/ArmyKinds.h"
#include "game/battle/GameController.h"
#include "game/watch/BattleStatistics.h"
#include "game/watch/UiBuild.h"
#include "host/core/Host.h"
#include "host/ui/Ui.h"

namespace game {

namespace {
const host::Color kBlue(0.3f, 0.55f, 1.0f, 1.0f);
const host::Color kRed(1.0f, 0.35f, 0.3f, 1.0f);
constexpr int kUpperLeft = static_cast<int>(host::TextAnchor::UpperLeft);
constexpr int kUpperRight = static_cast<int>(host::TextAnchor::UpperRight);
constexpr int kCenter = static_cast<int>(host::TextAnchor::MiddleCenter);

std::string Thousands(long v) {
    std::string s = std::to_string(v < 0 ? -v : v);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
    return v < 0 ? "-" + s : s;
}

// The side's table as columns (kind, units, kills, damage, lost, gold lost), one line a kind,
// then the totals.
std::array<std::string, AfterBattlePanel::kColumns> SideColumns(const SideStatistics& s) {
    std::array<std::string, AfterBattlePanel::kColumns> c = {"Kind", "Units", "Kills", "Damage", "Lost", "Gold lost"};
    auto row = [&c](const std::string& name, int units, int kills, float damage, int lost, int gold) {
        char d[32];
        std::snprintf(d, sizeof d, "%.0f", static_cast<double>(damage));
        const std::string cells[] = {name, std::to_string(units), std::to_string(kills), d, std::to_string(lost), Thousands(gold)};
        for (size_t i = 0; i < c.size(); ++i) c[i] += "\n" + cells[i];
    };
    for (const KindStatistics& k : s.kinds) row(ArmyName(k.kind), k.fielded, k.kills, k.damage, k.losses, k.goldLost);
    row("All", s.fielded, s.kills, s.damage, s.losses, s.goldLost);
    return c;
}
}  // namespace

AfterBattlePanel& AfterBattlePanel::Build(host::World& world, GameController& gc, BattleStatistics& statistics) {
    world.MakeCurrent();
    host::GameObject& canvas = ui::Canvas("After Battle", 20);
    auto& p = canvas.AddComponent<AfterBattlePanel>();
    p.gameController = &gc;
    p.statistics = &statistics;
    host::Image& panel = ui::Panel(canvas, "GameOverStats", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1180, 660},
                                   host::Color(0.05f, 0.07f, 0.11f, 0.92f));
    p.panel = &panel.gameObject();
    host::GameObject& root = panel.gameObject();
    p.title_Txt = &ui::LabelAt(root, "Title", {0, 1}, {1, 1}, {0, -36}, {0, 56}, "", 44, kCenter);
    // Two tables, blue left and red right: a caption, then the kind column and five number columns.
    const float widths[kColumns] = {150, 60, 60, 80, 55, 95};
    for (int side = 0; side < 2; ++side) {
        host::GameObject& table = ui::Rect(root, side == 0 ? "BlueSide" : "RedSide", {side * 0.5f, 1}, {side * 0.5f, 1},
                                           {30, -80}, {540, 400}, {0, 1});
        host::Color color = side == 0 ? kBlue : kRed;
        (side == 0 ? p.blue_Txt : p.red_Txt) =
            &ui::LabelAt(table, "Caption", {0, 1}, {1, 1}, {0, -12}, {0, 26}, side == 0 ? "Blue army" : "Red army", 22, kUpperLeft, color);
        float x = 0;
        for (int c = 0; c < kColumns; ++c) {
            host::Text& t = ui::LabelAt(table, "Column", {0, 1}, {0, 1}, {x + widths[c] * 0.5f, -30 - 185}, {widths[c], 370}, "",
                                        17, c == 0 ? kUpperLeft : kUpperRight, color);
            (side == 0 ? p.blueColumns : p.redColumns)[static_cast<size_t>(c)] = &t;
            x += widths[c];
        }
    }
    // The chart of the living: each column a blue bar rising and a red bar hanging from the
    // middle line, as tall as that side's share of its starting army.
    host::GameObject& chart = ui::Rect(root, "AliveChart", {0.5f, 0}, {0.5f, 0}, {-120, 120}, {720, 150});
    ui::Panel(chart, "Axis", {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 2}, host::Color(1, 1, 1, 0.5f)).raycastTarget = false;
    float w = 720.0f / kChartColumns;
    for (int i = 0; i < kChartColumns; ++i) {
        float x = w * (static_cast<float>(i) + 0.5f) - 360.0f;
        host::Image& b = ui::Panel(chart, "Blue", {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {w - 2, 0}, kBlue, {0.5f, 0});
        host::Image& r = ui::Panel(chart, "Red", {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {w - 2, 0}, kRed, {0.5f, 1});
        b.raycastTarget = r.raycastTarget = false;
        p.chartBlue.push_back(&b);
        p.chartRed.push_back(&r);
    }
    p.chart_Txt = &ui::LabelAt(chart, "ChartCaption", {0, 0}, {1, 0}, {0, -14}, {0, 24}, "Units standing", 16, kCenter);
    AfterBattlePanel* self = &p;
    p.watchAgain_Btn = &ui::Button(root, "WatchAgain", {1, 0}, {1, 0}, {-190, 150}, {300, 70}, "Watch again", [self] {
        self->Hide();
        if (self->onWatchAgain) self->onWatchAgain();
    });
    p.next_Btn = &ui::Button(root, "NextBattle", {1, 0}, {1, 0}, {-190, 60}, {300, 70}, "Next battle", [self] {
        self->Hide();
        if (self->onNextBattle) self->onNextBattle();
    });
    p.Hide();
    return p;
}

bool AfterBattlePanel::shown() const { return panel && panel->activeSelf(); }

void AfterBattlePanel::Hide() {
    if (panel) panel->SetActive(false);
}

void AfterBattlePanel::LateUpdate() {
    if (!gameController) return;
    if (gameController->beginTime != hiddenAtBegin_ && gameController->gameOverCalls == 0) {
        hiddenAtBegin_ = gameController->beginTime;
        Hide();
    }
    if (gameController->gameOverCalls > 0 && shownAtBegin_ != gameController->beginTime) {
        shownAtBegin_ = gameController->beginTime;
        Show();
    }
}

void AfterBattlePanel::Show() {
    if (!statistics || !gameController) return;
    statistics->Collect();
    const char* title = gameController->firstGameOverResult == BattleResult::Win      ? "Blue wins"
                        : gameController->firstGameOverResult == BattleResult::Defeat ? "Red wins"
                                                                                      : "Draw";
    char buf[96];
    int secs = static_cast<int>(statistics->battleSeconds);
    std::snprintf(buf, sizeof buf, "%s  -  %d:%02d", title, secs / 60, secs % 60);
    if (title_Txt) title_Txt->text = buf;
    for (int side = 0; side < 2; ++side) {
        std::array<std::string, kColumns> columns = SideColumns(side == 0 ? statistics->player() : statistics->enemy());
        for (int c = 0; c < kColumns; ++c)
            if (host::Text* t = (side == 0 ? blueColumns : redColumns)[static_cast<size_t>(c)]) t->text = columns[static_cast<size_t>(c)];
        const SideStatistics& st = side == 0 ? statistics->player() : statistics->enemy();
        Army best = st.BestKind();
        std::string caption = std::string(side == 0 ? "Blue army" : "Red army") + "   best: " + (best == Army::None ? "-" : ArmyName(best));
        if (st.selfLosses > 0) caption += "   (" + std::to_string(st.selfLosses) + " fell by their own blast)";
        if (host::Text* t = side == 0 ? blue_Txt : red_Txt) t->text = caption;
    }

    const auto& alive = statistics->aliveOverTime;
    float blueStart = std::max(1, statistics->player().fielded), redStart = std::max(1, statistics->enemy().fielded);
    for (int i = 0; i < kChartColumns; ++i) {
        float bh = 0, rh = 0;
        if (!alive.empty()) {
            size_t at = std::min(alive.size() - 1, static_cast<size_t>(static_cast<float>(i) * static_cast<float>(alive.size()) / kChartColumns));
            bh = 72.0f * static_cast<float>(alive[at][0]) / blueStart;
            rh = 72.0f * static_cast<float>(alive[at][1]) / redStart;
        }
        host::RectTransform* b = chartBlue[static_cast<size_t>(i)]->gameObject().GetComponent<host::RectTransform>();
        host::RectTransform* r = chartRed[static_cast<size_t>(i)]->gameObject().GetComponent<host::RectTransform>();
        b->SetSizeDelta({b->sizeDelta.x, bh});
        r->SetSizeDelta({r->sizeDelta.x, rh});
    }
    if (chart_Txt) chart_Txt->text = "Units standing over " + std::to_string(secs) + " s (blue above, red below)";
    if (panel) panel->SetActive(true);
}

}  // namespace game
