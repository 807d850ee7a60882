/*
 * Takes a run from its first scene into the main one and plays the overlay that covers scene
 * changes. Health sets the language from the channel, shows or skips the notice, and loads its
 * NextScene. LoadingScene then waits for a saved or fresh acceptance of the terms before it loads
 * "MainScene" and feeds the progress to its bar. LoadingShow stands apart from that chain: it
 * compares the active scene's name with the last one it noted, so no scene has to call it, though
 * LoadingShow_Button can.
 */
#include "game/screens/StartUp.h"

#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/services/Constant.h"
#include "game/services/LocalizationManager.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/platform/Links.h"
#include "host/prefs/Prefs.h"
#include "host/core/Random.h"
#include "host/core/World.h"
#include "host/ui/Ui.h"

namespace game {

void Health::Describe(host::TypeBuilder<Health>& t) {
    t.field("health", &Health::health).field("NextScene", &Health::NextScene).op("DownHealth", &Health::DownHealth);
}

// Loads nothing when the health scene is already active, so that scene is not started twice.
void Health::Initialize() {
    if (host::SceneManager::GetActiveScene().name != "health") host::SceneManager::LoadScene("health");
}

void Health::Start() {
    // Without a Constant instance the channel counts as "none", which skips the notice and picks
    // Chinese. Only "overseas" gets English.
    std::string channel = Constant::instance ? Constant::instance->getChannel() : std::string("none");
    bool noNotice = channel == "none" || channel == "overseas" || channel == "hwedu";
    std::string lang = channel == "overseas" ? LocalizationManager::english : LocalizationManager::chinese;
    // Replaces whatever "lang" held before, each time this scene starts.
    host::Prefs::SetString("lang", lang);
    LocalizationManager::GetInstance().setLang(lang);
    if (noNotice) {
        if (health) health->SetActive(false);
        DownHealth();
    } else {
        if (health) health->SetActive(true);
        // The method is given by name, so renaming DownHealth means changing this string as well.
        Invoke("DownHealth", noticeSeconds);
    }
}

void Health::DownHealth() { host::SceneManager::LoadScene(NextScene); }

void LoadingScene::Describe(host::TypeBuilder<LoadingScene>& t) {
    t.field("termsPanel", &LoadingScene::termsPanel)
        .field("loadingBar", &LoadingScene::loadingBar)
        .field("terms_Btn", &LoadingScene::terms_Btn)
        .field("accept_Btn", &LoadingScene::accept_Btn)
        .field("termsUrl", &LoadingScene::termsUrl);
}

void LoadingScene::Start() {
    // The notice's "Read terms" opens the terms page (a button that did nothing would puzzle).
    if (terms_Btn) terms_Btn->onClick.AddListener([this] { host::Links::Open(termsUrl); });
    if (accept_Btn) accept_Btn->onClick.AddListener([this] { AcceptTerms(); });
    // With an acceptance on record the load starts at once. Without one, nothing here starts it:
    // only AcceptTerms does.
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
    // Written out before the load begins, so the acceptance is already stored if the run ends
    // while loading.
    host::Prefs::Save();
    if (termsPanel) termsPanel->SetActive(false);
    Loading();
}

void LoadingScene::Loading() {
    // The flag is not reset, so a second press on the accept button cannot start a second load.
    if (loading_) return;
    loading_ = true;
    StartRoutine("Loading_CR", Loading_CR());
}

host::Routine LoadingScene::Loading_CR() {
    host::AsyncOperation op = host::SceneManager::LoadSceneAsync("MainScene");
    // Looks at the load once a frame; failure is asked about only after the operation reports that
    // it is done.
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
    // A step time of zero or less would leave no pause between rounds, so the dots are not started
    // then.
    if (loadingText && animationSpeed > 0) StartRoutine("Dots", Dots());
}

host::Routine LoadingAnimation::Dots() {
    auto* key = gameObject().GetComponent<LocalizationText>();
    // n runs 0, 1, 2 and back to 0, which gives one, two, then three dots. The wait is in real
    // time, so a stopped game clock does not hold them up.
    for (int n = 0;; n = (n + 1) % 3) {
        std::string base = key ? LocalizationManager::GetInstance().GetValue(key->key).value_or("") : loadingText->text;
        loadingText->text = base + std::string(static_cast<size_t>(n + 1), '.');
        co_await host::WaitForSecondsRealtime(animationSpeed);
    }
}

void LoadingShow::Describe(host::TypeBuilder<LoadingShow>& t) {
    t.field("objectToActivate", &LoadingShow::objectToActivate)
        .field("progressBar", &LoadingShow::progressBar)
        .field("imageToReplace", &LoadingShow::imageToReplace)
        .field("randomSprites", &LoadingShow::randomSprites)
        .field("nowLevel", &LoadingShow::nowLevel)
        .op("ActivateAndHideWithProgress", &LoadingShow::ActivateAndHideWithProgress);
}

void LoadingShow::Awake() {
    // The first instance keeps the place. A later copy leaves before it registers or asks to be
    // kept across loads.
    if (_instance && _instance != this) {
        gameObject().world().Destroy(gameObject());
        return;
    }
    _instance = this;
    gameObject().DontDestroyOnLoad();
}

void LoadingShow::OnDestroy() {
    // A copy that removes itself must not clear the pointer to the instance still in use.
    if (_instance == this) _instance = nullptr;
}

// Notes the scene it starts in, so that scene does not count as a change in the first Update.
void LoadingShow::Start() { nowLevel = host::SceneManager::GetActiveScene().name; }

void LoadingShow::Update() {
    if (_instance != this) return;
    const std::string& name = host::SceneManager::GetActiveScene().name;
    // "Main" is passed over without being noted: going from "Loading" to "Main" and back to
    // "Loading" plays nothing.
    if (name == nowLevel || name == "Main") return;
    ActivateAndHideWithProgress();
    nowLevel = name;
    host::Log::Line("SceneManager.GetActiveScene().name: " + name);
}

void LoadingShow::ActivateAndHideWithProgress() {
    host::Log::Line("loading");
    // A call during a showing starts it afresh with an empty bar, instead of two routines moving
    // the same bar.
    StopRoutine("Show_CR");
    StartRoutine("Show_CR", Show_CR());
}

// The time adds up to 25 waits of 0.03 s (one at zero, 24 for the steps 0.04 to 0.96) and 0.5 s at
// the end, 1.25 s in all.
host::Routine LoadingShow::Show_CR() {
    if (objectToActivate) objectToActivate->SetActive(true);
    if (imageToReplace && !randomSprites.empty())
        imageToReplace->sprite = randomSprites[static_cast<size_t>(host::Random::Range(0, static_cast<int>(randomSprites.size())))];
    // Single-precision steps, as the bar has always counted: the 25th passes 1, so 0.96 is the
    // last value shown.
    float p = 0;
    if (progressBar) progressBar->SetValue(p);
    co_await host::WaitForSeconds(0.03f);
    while (true) {
        p += 0.04f;
        if (p > 1) break;
        if (progressBar) progressBar->SetValue(p);
        co_await host::WaitForSeconds(0.03f);
    }
    co_await host::WaitForSeconds(0.5f);
    if (objectToActivate) objectToActivate->SetActive(false);
    if (progressBar) progressBar->SetValue(0);
}

void LoadingShow_Button::Describe(host::TypeBuilder<LoadingShow_Button>& t) {
    t.op("OpenLoding", &LoadingShow_Button::OpenLoding);
}

void LoadingShow_Button::OpenLoding() {
    // Does nothing while no overlay instance exists.
    if (LoadingShow* s = LoadingShow::Instance()) s->ActivateAndHideWithProgress();
}

}  // namespace game
