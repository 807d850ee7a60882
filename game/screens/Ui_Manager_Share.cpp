// Sharing a result: the battle's code, the share text that carries it, and a picture of the
// game-over screen, written beside the saved store ("shares/result_N.png" and ".txt").
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/armies/Level_Manager.h"
#include "game/screens/Rewards.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/BattleCode.h"
#include "game/services/LocalizationManager.h"
#include "host/core/Log.h"
#include "host/input/Input.h"
#include "host/prefs/Prefs.h"
#include "host/render/Renderer.h"

namespace game {

namespace fs = std::filesystem;

std::string ShareText(const std::string& text, int score, const std::string& code) {
    std::string out = text;
    const std::string mark = "SCORE_HERE";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at))
        out.replace(at, mark.size(), std::to_string(score));
    return out + "Battle code: " + code;
}

void Ui_Manager::RememberBattle() {
    if (!level_Manager) return;
    Level_Manager& lm = *level_Manager;
    BattleCode c;
    c.seed = battleSeed;
    c.look = lm.customDesign;
    if (lm.gameMode == GameMode::Levels && lm.levelIndex >= 0 &&
        lm.levelIndex < static_cast<int>(lm.LevelsValues.size()))
        c.look = lm.LevelsValues[static_cast<size_t>(lm.levelIndex)].design;
    for (const ButtonArmyValues& cell : lm.ButtonsPlayerValues)
        if (cell.IsOccupied()) c.player.push_back({cell.armyValue, cell.quadID, cell.column, cell.row});
    if (lm.gameMode == GameMode::Levels) {
        c.enemy = lm.ModeEnemyArmy();
    } else {
        for (const ButtonArmyValues& cell : lm.ButtonsEnemyValues)
            if (cell.IsOccupied()) c.enemy.push_back({cell.armyValue, cell.quadID, cell.column, cell.row});
    }
    lastBattle = c;
    lastBattleCode = c.Encode();
}

// The record is taken once the game-over frame has run to its end, where a session replaying
// the battle takes its own.
host::Routine Ui_Manager::RecordBattle_CR() {
    co_await host::WaitForEndOfFrame();
    if (!gc) co_return;
    battleRecords.push_back(BattleSession::RecordOf(*gc, gc->battleFrames, gc->beginTime, gc->Now()));
    const BattleRecord& r = battleRecords.back();
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.stateHash));
    host::Log::Line("Battle: " + std::string(BattleResultName(r.result)) + " after " + std::to_string(r.frames) +
                    " frames, state hash " + hash + ", code " + lastBattleCode);
}

void Ui_Manager::ShareResult() {
    const int level = level_Manager ? level_Manager->levelIndex + 1 : 0;
    lastShareText = ShareText(shareText, level, lastBattleCode);
    host::Log::Line("Share: " + lastShareText);
    std::string store = host::Prefs::Path();
    if (store.empty() || store == host::Prefs::kMemoryOnly) {
        OpenToast(lastShareText);
        return;
    }
    std::error_code ec;
    fs::path dir = fs::path(store).parent_path() / "shares";
    fs::create_directories(dir, ec);
    int n = 1;
    while (fs::exists(dir / ("result_" + std::to_string(n) + ".txt"), ec)) ++n;
    const std::string base = (dir / ("result_" + std::to_string(n))).string();
    std::ofstream(base + ".txt") << lastShareText << "\n";
    // The picture needs the drawing backend; without it (headless) the text alone is shared.
    bool picture = host::Renderer::Capture(host::Screen::width(), host::Screen::height(), base + ".png");
    host::Log::Line("Share: wrote " + base + (picture ? ".png and .txt" : ".txt"));
    OpenToast(WithNumber(Tr("share.saved"), n));
}

}  // namespace game
