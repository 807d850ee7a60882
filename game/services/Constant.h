#pragma once
// The bridge to the store channel's native services (rewarded videos, short tips, the channel's
// name and state codes), reached through `instance`. Every call goes through one interface,
// StoreChannel; the game picks its backend when it starts.
//
// This build has no native store layer, so the backend is the test channel (`isTest`): it
// reports the channel named by the setting `channel` ("overseas" by default: English, no
// health notice; "none" is the plain test channel, "oppo" one of the Chinese ones), offers no
// rewarded videos to the shop (`getReward` false), and grants a requested video after a short
// simulated wait with a visible notice instead of playing one. Only the last requested
// completion is pending: a second request replaces the first one's action; it runs once, so
// a repeated "watched" callback grants nothing twice.
//
// Tips and notices go to `onTip` (the screen manager shows them as toasts); without it they
// are only logged.
#include <functional>
#include <memory>
#include <string>

#include "host/core/Component.h"
#include "host/core/Routine.h"

namespace game {

// One store channel's services.
class StoreChannel {
public:
    virtual ~StoreChannel() = default;
    virtual std::string Channel() const = 0;
    virtual bool RewardOffered() const = 0;
    virtual int Age() const = 0;
    virtual void ChangeState(int code) = 0;
    // Plays a rewarded video; `watched` runs once it has been watched to the end.
    virtual void OpenVideo(std::function<void()> watched) = 0;
};

class Constant : public host::Component {
public:
    static inline Constant* instance = nullptr;
    bool isTest = true;
    std::string channel = "overseas";  // the channel the test backend reports
    bool testReward = false;           // whether the test backend offers videos to the shop
    float videoSeconds = 1.0f;         // the simulated video's length (real seconds)
    int lastState = 0;                 // the last state code sent
    // Short tips and the video notice, shown by the screen manager.
    std::function<void(const std::string&)> onTip;

    void Awake() override;
    void OnDestroy() override;

    // Another backend (a native layer, a test's own): the bridge uses it from now on.
    void SetBackend(std::unique_ptr<StoreChannel> backend);

    std::string getChannel() const;
    bool getReward() const;
    int getAge() const;
    void changeState(int num);
    void showTip(const std::string& s);
    // The channel's more-games page (logged only on the test channel).
    void moreGame();
    // Asks for a rewarded video; `call` runs when it has been watched. Replaces any pending one.
    void openVideo(std::function<void()> call);
    // The native layer's "a video was watched" (RewardSuccess): runs the pending completion.
    void RewardSuccess();
    bool videoPending() const { return pending_ != nullptr; }

private:
    host::Routine Video_CR();
    std::unique_ptr<StoreChannel> backend_;
    std::function<void()> pending_;
};

}  // namespace game
