#pragma once
// Two small pieces of the panels: a notice that hides itself a second after it is shown, and
// the set-up screen's press-and-hold buttons that step through the campaign's levels.
#include "host/core/Component.h"
#include "host/core/Routine.h"
#include "host/ui/EventSystem.h"

namespace game {

class Ui_Manager;

// Each time its object is shown, it hides it again 1 s (game time) later.
class MessageClose : public host::Component {
public:
    float seconds = 1.0f;
    static void Describe(host::TypeBuilder<MessageClose>& t);
    void OnEnable() override;

private:
    host::Routine Close_CR();
};

// A press steps one level at once (next or previous); holding on steps again every
// `timeBetween_HoldEvent` once 0.75 s have passed. One finger at a time: a second finger on
// the held button is ignored, and only the holding finger's release ends the hold.
class NextLevelButton : public host::Component, public host::IPointerDownHandler, public host::IPointerUpHandler {
public:
    static constexpr int kNoPointer = -2;
    static constexpr float kHoldDelay = 0.75f;
    bool isNext = true;
    int pointerID = kNoPointer;
    bool isHolding = false;
    float timeStartedHolding = -100.0f;
    float lastTime_HoldEvent = -100.0f;
    float timeBetween_HoldEvent = 0.1f;
    Ui_Manager* uimanager = nullptr;

    static void Describe(host::TypeBuilder<NextLevelButton>& t);
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(host::PointerEventData& e) override;
    void OnPointerUp(host::PointerEventData& e) override;

private:
    void Step();
};

}  // namespace game
