#pragma once
// The statistics after a battle (content/Ui/AfterBattle.json): the result, then for each side
// its troop kinds with units fielded, kills, damage dealt, losses and the gold lost, the side's
// totals and best kind, and a chart of the units standing on each side over the battle;
// "Watch again" plays the same battle from its seed once more, "Continue" closes it.
//
// In the match flow the game-over screen's Statistics button opens it. A battle watched on its
// own (no screens) has no game-over screen: there it opens itself once the battle controller
// has called the game over (`showAtGameOver`). Either way it hides at the next battle's start.
#include <array>
#include <functional>
#include <vector>

#include "game/screens/Screens.h"
#include "host/core/Component.h"

namespace host {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace host

namespace game {

class BattleStatistics;
class GameController;

class AfterBattlePanel : public host::Component {
public:
    static constexpr int kColumns = 6;  // of each side's table

    GameController* gameController = nullptr;
    BattleStatistics* statistics = nullptr;
    ScreenRecord screen;  // its canvas is what is shown and hidden
    host::Text* title_Txt = nullptr;
    host::Text* blue_Txt = nullptr;  // the tables' captions
    host::Text* red_Txt = nullptr;
    std::array<host::Text*, kColumns> blueColumns{}, redColumns{};  // kind, units, kills, damage, lost, gold
    host::Text* chart_Txt = nullptr;
    std::vector<host::Image*> chartBlue, chartRed;  // one column pair per slice of the battle
    host::Button* watchAgain_Btn = nullptr;
    host::Button* close_Btn = nullptr;
    bool showAtGameOver = true;
    std::function<void()> onWatchAgain, onClose;

    void LateUpdate() override;
    // Fills the texts and the chart from the statistics and shows the panel.
    void Show();
    void Hide();
    bool shown() const;

    // Takes the controls of the layout `s` (its root is the screen) and wires its buttons.
    static AfterBattlePanel* Attach(ScreenLoad& s, GameController& gc, BattleStatistics& statistics);

private:
    float shownAtBegin_ = -2.0f;   // the battle (its Begin time) last shown
    float hiddenAtBegin_ = -2.0f;  // the battle whose start hid the panel
};

}  // namespace game
