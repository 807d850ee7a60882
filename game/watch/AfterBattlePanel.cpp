/*
 * Builds and drives the panel that sums up a finished battle. Attaching it looks up the layout's
 * controls, wires the two buttons and leaves the panel hidden. From then on a late update each
 * frame watches the battle controller: a new begin time hides the panel, and a game over shows it
 * once if automatic opening is on. Showing first has the statistics recount, then fills the title,
 * both tables and the chart, and turns the canvas on last, so that no old figures appear.
 */
#include "game/watch/AfterBattlePanel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "game/armies/ArmyKinds.h"
#include "game/battle/GameController.h"
#include "game/services/LocalizationManager.h"
#include "game/watch/BattleStatistics.h"
#include "host/core/Host.h"
#include "host/ui/Ui.h"

namespace game {

namespace {
constexpr float kChartHalfHeight = 72.0f;  // a side's whole army, above or below the middle line

// Commas go in from the right, so earlier insertions never shift the later positions: 1234567 has
// 7 digits, a comma at 4 gives 1234,567 and one at 1 gives 1,234,567. The sign is left off until
// the end, as it would count as a digit and turn -123 into -,123.
std::string Thousands(long v) {
    std::string s = std::to_string(v < 0 ? -v : v);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
    return v < 0 ? "-" + s : s;
}

// Replaces the first occurrence only; a text without the field comes back unchanged, so a
// translation may leave the placeholder out.
std::string With(std::string text, const char* field, const std::string& value) {
    size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(field), value);
    return text;
}

// The side's table as columns (kind, units, kills, damage, lost, gold lost), one line a kind,
// then the totals; the headings are the layout's own.
std::array<std::string, AfterBattlePanel::kColumns> SideColumns(const SideStatistics& s) {
    std::array<std::string, AfterBattlePanel::kColumns> c;
    auto row = [&c](const std::string& name, int units, int kills, float damage, int lost, int gold) {
        char d[32];
        std::snprintf(d, sizeof d, "%.0f", static_cast<double>(damage));
        // The cells must stay in column order and number kColumns, because the loop below indexes
        // them by column.
        const std::string cells[] = {name, std::to_string(units), std::to_string(kills), d, std::to_string(lost), Thousands(gold)};
        // Each column is one multi-line text, so every row adds exactly one line to all six and
        // the rows stay level. The line break goes before a cell, which leaves none at the end.
        for (size_t i = 0; i < c.size(); ++i) c[i] += (c[i].empty() ? "" : "\n") + cells[i];
    };
    for (const KindStatistics& k : s.kinds) row(KindTitle(ArmyName(k.kind)), k.fielded, k.kills, k.damage, k.losses, k.goldLost);
    row(Tr("stats.all"), s.fielded, s.kills, s.damage, s.losses, s.goldLost);
    return c;
}
}  // namespace

AfterBattlePanel* AfterBattlePanel::Attach(ScreenLoad& s, GameController& gc, BattleStatistics& statistics) {
    auto& p = s.root->AddComponent<AfterBattlePanel>();
    p.gameController = &gc;
    p.statistics = &statistics;
    p.screen.BindCommon(s);
    p.title_Txt = s.Get<host::Text>("Safe/Panel/title_Txt", "Text");
    for (int side = 0; side < 2; ++side) {
        std::string table = side == 0 ? "Safe/Panel/BlueSide/" : "Safe/Panel/RedSide/";
        (side == 0 ? p.blue_Txt : p.red_Txt) = s.Get<host::Text>(table + "caption_Txt", "Text");
        for (int c = 0; c < kColumns; ++c)
            (side == 0 ? p.blueColumns : p.redColumns)[static_cast<size_t>(c)] =
                s.Get<host::Text>(table + "col" + std::to_string(c), "Text");
    }
    p.chart_Txt = s.Get<host::Text>("Safe/Panel/Chart/chart_Txt", "Text");
    // The chart's columns are the layout's, as many as it has: a blue bar rising and a red one
    // hanging from the middle line for each slice of the battle.
    if (host::GameObject* bars = s.Object("Safe/Panel/Chart/Bars"))
        for (host::Transform* c : bars->transform().children())
            if (auto* img = c->gameObject().GetComponent<host::Image>())
                (c->gameObject().name[0] == 'b' ? p.chartBlue : p.chartRed).push_back(img);
    // The loop above sorts images by the first letter of their name: b is blue, anything else red.
    // Bars are then paired by index, and Show draws only as many pairs as the shorter list holds.
    if (p.chartBlue.empty() || p.chartBlue.size() != p.chartRed.size())
        s.Error("Safe/Panel/Chart/Bars: the chart needs as many red columns (r0, r1...) as blue ones (b0, b1...)");
    p.watchAgain_Btn = s.Get<host::Button>("Safe/Panel/watchAgain_Btn", "Button");
    p.close_Btn = s.Get<host::Button>("Safe/Panel/close_Btn", "Button");
    AfterBattlePanel* self = &p;
    if (p.watchAgain_Btn)
        p.watchAgain_Btn->onClick.AddListener([self] {
            // Hiding comes first, so a callback that opens the panel again is not undone. The
            // callback is read at the click, so it may be set after Attach.
            self->Hide();
            if (self->onWatchAgain) self->onWatchAgain();
        });
    if (p.close_Btn)
        p.close_Btn->onClick.AddListener([self] {
            self->Hide();
            if (self->onClose) self->onClose();
        });
    p.Hide();
    return &p;
}

bool AfterBattlePanel::shown() const { return screen.isShown(); }

void AfterBattlePanel::Hide() { screen.SetCanvas(false); }

void AfterBattlePanel::LateUpdate() {
    if (!gameController) return;
    // The begin time serves as the battle's identity, so each battle hides the panel once. This
    // test and the next need opposite values of gameOverCalls, so they never both act in one
    // frame.
    if (gameController->beginTime != hiddenAtBegin_ && gameController->gameOverCalls == 0) {
        hiddenAtBegin_ = gameController->beginTime;
        Hide();
    }
    // gameOverCalls stays above zero while the player reads; without the remembered begin time, a
    // closed panel would open again on the next frame.
    if (showAtGameOver && gameController->gameOverCalls > 0 && shownAtBegin_ != gameController->beginTime) {
        shownAtBegin_ = gameController->beginTime;
        Show();
    }
}

void AfterBattlePanel::Show() {
    if (!statistics || !gameController) return;
    statistics->Collect();
    // Every result other than Win or Defeat is titled as a draw.
    const char* key = gameController->firstGameOverResult == BattleResult::Win      ? "result.blue"
                      : gameController->firstGameOverResult == BattleResult::Defeat ? "result.red"
                                                                                    : "result.draw";
    char buf[32];
    int secs = static_cast<int>(statistics->battleSeconds);
    // Whole seconds, cut and not rounded: 125.7 becomes 125 and reads 2:05.
    std::snprintf(buf, sizeof buf, "  -  %d:%02d", secs / 60, secs % 60);
    if (title_Txt) title_Txt->text = Tr(key) + buf;
    for (int side = 0; side < 2; ++side) {
        std::array<std::string, kColumns> columns = SideColumns(side == 0 ? statistics->player() : statistics->enemy());
        for (int c = 0; c < kColumns; ++c)
            if (host::Text* t = (side == 0 ? blueColumns : redColumns)[static_cast<size_t>(c)]) t->text = columns[static_cast<size_t>(c)];
        const SideStatistics& st = side == 0 ? statistics->player() : statistics->enemy();
        Army best = st.BestKind();
        std::string caption = Tr(side == 0 ? "stats.blue" : "stats.red") + "   " +
                              With(Tr("stats.best"), "{kind}", best == Army::None ? "-" : KindTitle(ArmyName(best)));
        if (st.selfLosses > 0) caption += "   " + With(Tr("stats.ownblast"), "{n}", std::to_string(st.selfLosses));
        if (host::Text* t = side == 0 ? blue_Txt : red_Txt) t->text = caption;
    }

    const auto& alive = statistics->aliveOverTime;
    const size_t columns = std::min(chartBlue.size(), chartRed.size());
    // At least 1, so a side that fielded nobody does not divide by zero.
    float blueStart = std::max(1, statistics->player().fielded), redStart = std::max(1, statistics->enemy().fielded);
    for (size_t i = 0; i < columns; ++i) {
        float bh = 0, rh = 0;
        if (!alive.empty()) {
            // Spreads the samples over the bars, multiplying before the whole-number division.
            // With 90 samples and 30 bars, bar 10 shows sample 30; with 10 samples and 40 bars,
            // bar 5 shows sample 1, so neighbouring bars repeat a sample.
            size_t at = std::min(alive.size() - 1, i * alive.size() / columns);
            // Each side is scaled by its own army: 15 of 20 units standing gives 72 * 15 / 20 =
            // 54.
            bh = kChartHalfHeight * static_cast<float>(alive[at][0]) / blueStart;
            rh = kChartHalfHeight * static_cast<float>(alive[at][1]) / redStart;
        }
        host::RectTransform* b = chartBlue[i]->gameObject().GetComponent<host::RectTransform>();
        host::RectTransform* r = chartRed[i]->gameObject().GetComponent<host::RectTransform>();
        // Only the height changes; the width stays as the layout set it.
        b->SetSizeDelta({b->sizeDelta.x, bh});
        r->SetSizeDelta({r->sizeDelta.x, rh});
    }
    if (chart_Txt) chart_Txt->text = With(Tr("stats.chart"), "{n}", std::to_string(secs));
    screen.SetCanvas(true);
}

}  // namespace game
