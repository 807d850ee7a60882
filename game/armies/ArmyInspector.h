#pragma once
// The catalogue record of one troop kind: its unit template, grid picture, placement price,
// per-kind cap and the placed count shown on the kind's toggle.
//
// The toggle's labels and fill bar are screen parts that the set-up screen provides; without
// them (a headless battle, a test) the record keeps the label text and fill amount as data, so
// the counting rules run the same either way.
#include <memory>
#include <string>

#include "game/armies/ArmyTypes.h"
#include "host/core/Fields.h"

namespace host {
class Template;
}

namespace game {

struct ArmyInspector {
    std::shared_ptr<host::Template> GO;  // the kind's unit template
    std::string SP;                      // the grid picture (a resource path)
    Army army = Army::None;
    int price = 0;
    int counterMax = 0;
    int counterPlayer = 0;
    host::GameObject* army_Toggle = nullptr;
    // The set-up palette page the kind's toggle sits on: false the classic page, true the legendary.
    bool legendary = false;

    // Writes the price, the counter "0" and an empty fill bar.
    void InitValues();
    // Adds `tempValue` to the count; the bar shows count / cap when `setPercent`, else empty, and
    // the label reads "Max" once the bar is full.
    void SetCounterValues(int tempValue, bool setPercent);
    void ResetCounterValues();
    bool CanAddMoreTroops() const { return counterPlayer < counterMax; }

    const std::string& priceLabel() const { return priceLabel_; }
    const std::string& counterLabel() const { return counterLabel_; }
    float fillAmount() const { return fillAmount_; }

    static void Describe(host::TypeBuilder<ArmyInspector>& t);

private:
    std::string priceLabel_;
    std::string counterLabel_ = "0";
    float fillAmount_ = 0.0f;
};

}  // namespace game
