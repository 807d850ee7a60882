#include "game/screens/StartUp.h"

#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/services/Constant.h"
#include "game/services/LocalizationManager.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Ui.h"

namespace game {

void Health::Describe(host::TypeBuilder<Health>& t) {
    t.field("health", &Health::health).field("NextScene", &Health::NextScene).op("DownHealth", &Health::DownHealth);
}

void Health::Initialize() {
    if (host::SceneManager::GetActiveScene().name != "health") host::SceneManager::LoadScene("health");
}

void Health::Start() {
    std::string channel = Constant::instance ? Constant::instance->getChannel() : std::string("none");
    bool noNotice = channel == "none" || channel == "overseas" || channel == "hwedu";
    std::string lang = channel == "overseas" ? LocalizationManager::english : LocalizationManager::chinese;
    host::Prefs::SetString("lang", lang);
    LocalizationManager::GetInstance().setLang(lang);
    if (noNotice) {
        if (health) health->SetActive(false);
        DownHealth();
    } else {
        if (health) health->SetActive(true);
        Invoke("DownHealth", noticeSeconds);
    }
}

void Health::DownHealth() { host::SceneManager::LoadScene(NextScene); }

void LoadingScene::Describe(host::TypeBuilder<LoadingScene>& t) {
    t.field("termsPanel", &LoadingScene::termsPanel)
        .field("loadingBar", &LoadingScene::loadingBar)
        .field("terms_Btn", &LoadingScene::terms_Btn)
        .field("accept_Btn", &LoadingScene::accept_Btn);
}

void LoadingScene::Start() {
    if (terms_Btn) terms_Btn->onClick.AddListener([] { host::Log::Line("LoadingScene: terms page https://skirmora.example/terms"); });
    if (accept_Btn) accept_Btn->onClick.AddListener([this] { AcceptTerms(); });
    if (persistence::PlayerPrefs_Saves::LoadTermsAccepted()) {
        if (termsPanel) termsPanel->SetActive(false);
        Loading();
    } else if (termsPanel) {
        // Acceptance is the player's: the notice waits for the accept button.
        termsPanel->SetActive(true);
    } else {
        host::Log::Line("LoadingScene: no terms notice to show");
    }
}

void LoadingScene::AcceptTerms() {
    persistence::PlayerPrefs_Saves::SaveTermsAccepted(1);
    host::Prefs::Save();
    if (termsPanel) termsPanel->SetActive(false);
    Loading();
}

void LoadingScene::Loading() {
    if (loading_) return;
    loading_ = true;
    StartRoutine("Loading_CR", Loading_CR());
}

host::Routine LoadingScene::Loading_CR() {
    host::AsyncOperation op = host::SceneManager::LoadSceneAsync("MainScene");
    while (!op.isDone()) {
        if (loadingBar) loadingBar->fillAmount = op.progress();
        co_await host::NextFrame();
    }
    if (op.failed()) host::Log::Line("LoadingScene: the scene \"MainScene\" could not be loaded");
}

void LoadingAnimation::Describe(host::TypeBuilder<LoadingAnimation>& t) {
    t.field("loadingText", &LoadingAnimation::loadingText).field("animationSpeed", &LoadingAnimation::animationSpeed);
}

void LoadingAnimation::Start() {
    if (!loadingText) loadingText = gameObject().GetComponent<host::Text>();
    if (loadingText && animationSpeed > 0) StartRoutine("Dots", Dots());
}

host::Routine LoadingAnimation::Dots() {
    auto* key = gameObject().GetComponent<LocalizationText>();
    for (int n = 0;; n = (n + 1) % 3) {
        std::string base = key ? LocalizationManager::GetInstance().GetValue(key->key).value_or("") : loadingText->text;
        loadingText->text = base + std::string(static_cast<size_t>(n + 1), '.');
        co_await host::WaitForSecondsRealtime(animationSpeed);
    }
}

}  // namespace game
