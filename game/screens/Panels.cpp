/*
 * Hides a notice after a timed wait and steps through levels while a button is held. The notice
 * starts its wait afresh on every enable. The button keeps its hold in pointerID and isHolding: a
 * press claims them and steps at once, Update repeats the step, and a release or disable clears
 * them.
 */
#include "game/screens/Panels.h"

#include "game/screens/Ui_Manager.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/core/World.h"
#include "host/ui/Controls.h"

namespace game {

void MessageClose::Describe(host::TypeBuilder<MessageClose>& t) { t.field("seconds", &MessageClose::seconds); }

void MessageClose::OnEnable() {
    // A wait left from an earlier showing is stopped first, so it cannot hide the new one early.
    StopRoutine("Close_CR");
    StartRoutine("Close_CR", Close_CR());
}

host::Routine MessageClose::Close_CR() {
    co_await host::WaitForSeconds(seconds);
    gameObject().SetActive(false);
}

void NextLevelButton::Describe(host::TypeBuilder<NextLevelButton>& t) {
    t.field("isNext", &NextLevelButton::isNext)
        .field("timeBetween_HoldEvent", &NextLevelButton::timeBetween_HoldEvent)
        .field("uimanager", &NextLevelButton::uimanager);
}

void NextLevelButton::Awake() {
    // A manager that is already set is kept; the tag lookup is only the fallback.
    if (uimanager) return;
    if (host::GameObject* g = gameObject().world().FindWithTag("Ui_Manager")) uimanager = g->GetComponent<Ui_Manager>();
    if (!uimanager) host::Log::Line("NextLevelButton: no Ui_Manager in the scene");
}

void NextLevelButton::OnPointerDown(host::PointerEventData& e) {
    if (pointerID != kNoPointer) return;
    // A step with no level that way shows its button greyed out and does nothing.
    if (auto* b = gameObject().GetComponent<host::Selectable>(); b && !b->interactable) return;
    isHolding = true;
    pointerID = e.pointerId;
    timeStartedHolding = host::Time::time();
    Step();
}

void NextLevelButton::OnPointerUp(host::PointerEventData& e) {
    if (e.pointerId != pointerID) return;
    pointerID = kNoPointer;
    isHolding = false;
}

void NextLevelButton::OnDisable() {
    // A button hidden under a held finger never hears the release: the hold ends here.
    pointerID = kNoPointer;
    isHolding = false;
}

void NextLevelButton::Update() {
    if (!isHolding) return;
    float now = host::Time::time();
    // With the defaults, a press at 10.0 s repeats from the first frame at or after 10.75 s, then
    // at least 0.1 s apart. A long frame still gives one step, as missed ones are not caught up.
    if (now - timeStartedHolding < kHoldDelay || now - lastTime_HoldEvent < timeBetween_HoldEvent) return;
    lastTime_HoldEvent = now;
    Step();
}

void NextLevelButton::Step() {
    if (!uimanager) return;
    if (isNext) uimanager->NextLevel();
    else uimanager->PreviousLevel();
}

}  // namespace game
