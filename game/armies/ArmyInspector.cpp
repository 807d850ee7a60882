/*
 * Keeps one kind's placed count together with the label text and bar fill derived from it.
 * SetCounterValues changes the count by a difference and recomputes both, while ResetCounterValues
 * takes all three back to zero.
 */
#include "game/armies/ArmyInspector.h"

#include <algorithm>

#include "host/core/Template.h"

namespace game {

void ArmyInspector::InitValues() {
    priceLabel_ = std::to_string(price);
    counterLabel_ = "0";
    fillAmount_ = 0.0f;
}

// A negative tempValue takes units off. With a cap of 5, a count of 2 fills 0.4 and reads "2"; a
// count of 5 or more fills 1 and reads "Max". Without setPercent the label stays a number.
void ArmyInspector::SetCounterValues(int tempValue, bool setPercent) {
    counterPlayer += tempValue;
    counterLabel_ = std::to_string(counterPlayer);
    float fill = setPercent ? static_cast<float>(counterPlayer) / static_cast<float>(counterMax) : 0.0f;
    // The bar's image clamps; a cap of 0 divides to infinity or NaN, which clamps to full or empty.
    fillAmount_ = fill != fill ? 0.0f : std::clamp(fill, 0.0f, 1.0f);
    if (fillAmount_ == 1.0f) counterLabel_ = "Max";
}

void ArmyInspector::ResetCounterValues() {
    counterPlayer = 0;
    counterLabel_ = "0";
    fillAmount_ = 0.0f;
}

void ArmyInspector::Describe(host::TypeBuilder<ArmyInspector>& t) {
    t.field("GO", &ArmyInspector::GO)
        .field("SP", &ArmyInspector::SP)
        .field("army", &ArmyInspector::army)
        .field("price", &ArmyInspector::price)
        .field("counterMax", &ArmyInspector::counterMax)
        .field("counterPlayer", &ArmyInspector::counterPlayer)
        .field("army_Toggle", &ArmyInspector::army_Toggle)
        .field("legendary", &ArmyInspector::legendary);
}

}  // namespace game
