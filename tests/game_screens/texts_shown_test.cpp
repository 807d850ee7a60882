// What the screens write at run time (levels, budgets, counts, results, names) fits the box it
// is written in, in both languages and both orientations: a text that runs over its width wraps,
// and one whose lines do not fit its height is cut.
#include "GameKit.h"
#include "game/services/LocalizationManager.h"
#include "host/ui/Ui.h"

using gamekit::FlowTest;
using gamekit::Game;

namespace {
// Each shown text that its box cuts.
std::vector<std::string> CutTexts(host::World& world) {
    std::vector<std::string> cut;
    world.ForEachObject([&](host::GameObject& o) {
        if (!host::IsShown(o)) return;
        auto* t = o.GetComponent<host::Text>();
        if (!t || t->text.empty()) return;
        const host::Rect r = o.GetComponent<host::RectTransform>()->rect();
        const float w = t->preferredWidth(), h = t->preferredHeight();  // h: wrapped at the box
        // Wrapped, its height is that of its lines at the box's width: lines below the box are
        // cut unless it may run over.
        const bool wraps = t->horizontalOverflow == host::Text::HorizontalWrap::Wrap;
        if (wraps ? t->verticalOverflow == host::Text::VerticalWrap::Overflow || h <= r.height + 0.5f : w <= r.width + 0.5f)
            return;
        cut.push_back(o.name + ": \"" + t->text + "\" (" + std::to_string(static_cast<int>(w)) + " by " +
                      std::to_string(static_cast<int>(h)) + " in " + std::to_string(static_cast<int>(r.width)) + " by " +
                      std::to_string(static_cast<int>(r.height)) + ")");
    });
    return cut;
}
}  // namespace

TEST_F(FlowTest, TheTextsWrittenAtRunTimeFitTheirBoxes) {
    const char* stops[] = {
        "tap playLevels_Btn\nwait-for startGame_Btn 3\nwait 0.3\ntap quickArmy_Btn\nwait 0.2\n",
        // The slots are full: the longest notice.
        "tap PlayerPanel/BackBottom\ntap \"PlayerPanel/BackBottom/Button Column 7 Row 7\"\nwait 0.3\nexpect-shown Toast\n",
        "tap closeToggles_Btn\nwait 2.5\n",
        "tap startGame_Btn\nwait-for pause_Btn 3\nwait 1.5\n",
        "tap summon_Btn\nwait 1.5\n",
        "tap wipe_Btn\nwait 1.2\nwait-for GameOver_Gui/Panel/restart_Btn 10\nwait 2.5\n",
        "tap stats_Btn\nwait 0.5\n",
        "back\nwait 0.4\ntap GameOver_Gui/Panel/menu_Btn\nwait-for playCustom_Btn 3\nwait 0.3\ntap playCustom_Btn\nwait-for startGame_Btn 3\nwait 0.3\ntap quickArmy_Btn\nwait 0.2\n",
        "tap SetUpArmy_Gui/Safe/TopBar/back_Btn\nwait-for shop_Btn 3\nwait 0.3\ntap shop_Btn\nwait-for Shop_Gui/Safe/back_Btn 3\nwait 0.3\ntap next_Btn\ntap next_Btn\nwait 0.3\n",
        "back\nwait-for playMultiplayer_Btn 3\nwait 0.3\ntap playMultiplayer_Btn\nwait 0.6\n",
    };
    for (auto size : {std::pair{1280, 720}, std::pair{720, 1560}})
        for (const char* channel : {"overseas", "oppo"}) {  // English, Chinese
            SCOPED_TRACE(std::string(channel) + " at " + std::to_string(size.first) + "x" + std::to_string(size.second));
            host::Prefs::DeleteAll();
            Game g(channel, size.first, size.second);
            ASSERT_TRUE(g.Play(Game::kToMainMenu));
            ASSERT_EQ(host::Prefs::GetString("lang"), std::string(channel) == "oppo" ? "zh" : "en");
            for (const char* stop : stops) {
                SCOPED_TRACE(stop);
                ASSERT_TRUE(g.Play(stop));
                for (const std::string& c : CutTexts(g.world())) ADD_FAILURE() << c;
            }
        }
}
