#include "game/services/Constant.h"

#include "game/services/LocalizationManager.h"
#include "host/core/Log.h"

namespace game {

namespace {
// The desktop and browser backend: no native layer, so a video is simulated by the bridge.
class TestChannel : public StoreChannel {
public:
    explicit TestChannel(const Constant& c) : c_(c) {}
    std::string Channel() const override { return c_.channel; }
    bool RewardOffered() const override { return c_.testReward; }
    int Age() const override { return 18; }
    void ChangeState(int) override {}
    void OpenVideo(std::function<void()>) override {}  // the bridge runs the wait itself

private:
    const Constant& c_;
};
}  // namespace

void Constant::Awake() {
    host::Log::Line("Constant Start");
    if (!instance) instance = this;
    if (!backend_) backend_ = std::make_unique<TestChannel>(*this);
}

void Constant::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Constant::SetBackend(std::unique_ptr<StoreChannel> backend) {
    backend_ = std::move(backend);
    isTest = false;
    if (!backend_) {
        backend_ = std::make_unique<TestChannel>(*this);
        isTest = true;
    }
}

std::string Constant::getChannel() const { return backend_ ? backend_->Channel() : channel; }
bool Constant::getReward() const { return backend_ ? backend_->RewardOffered() : testReward; }
int Constant::getAge() const { return backend_ ? backend_->Age() : 18; }

void Constant::changeState(int num) {
    lastState = num;
    host::Log::Line("changeState" + std::to_string(num));
    if (backend_) backend_->ChangeState(num);
}

void Constant::showTip(const std::string& s) {
    host::Log::Line("showTip " + s);
    if (onTip) onTip(s);
}

void Constant::moreGame() { host::Log::Line("moreGame"); }

void Constant::openVideo(std::function<void()> call) {
    host::Log::Line("openVideo");
    pending_ = std::move(call);
    if (!isTest && backend_) {
        backend_->OpenVideo([this] { RewardSuccess(); });
        return;
    }
    // Test mode: the reward comes after a short wait, with a notice so the player sees why.
    showTip(Tr("video.test"));
    StopRoutine("Video_CR");
    StartRoutine("Video_CR", Video_CR());
}

host::Routine Constant::Video_CR() {
    co_await host::WaitForSecondsRealtime(videoSeconds);
    RewardSuccess();
}

void Constant::RewardSuccess() {
    host::Log::Line("RewardSuccess");
    // One grant per watched video: the completion is taken before it runs (it may ask for the
    // next video), so a repeated callback from the native layer grants nothing twice.
    std::function<void()> call = std::move(pending_);
    pending_ = nullptr;
    if (call) call();
}

}  // namespace game
