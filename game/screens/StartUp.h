#pragma once
// The start-up scenes: the health notice ("health"), then the start-up scene ("Loading") that
// records the player's acceptance of the terms and loads "MainScene" behind a loading bar.
//
// The terms: a first run shows the terms notice and goes on only when the player accepts
// it; the acceptance is saved ("TermsAccepted" = 1), so later runs load at once.
#include <memory>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Routine.h"

namespace host {
class Button;
class Image;
class Slider;
class Text;
struct Sprite;
}  // namespace host

namespace game {

class Health : public host::Component {
public:
    host::GameObject* health = nullptr;  // the notice
    std::string NextScene = "Loading";
    float noticeSeconds = 3.0f;

    static void Describe(host::TypeBuilder<Health>& t);
    // The host's start-up hook: the health scene first, whatever scene was asked for.
    static void Initialize();
    void Start() override;
    void DownHealth();
};

class LoadingScene : public host::Component {
public:
    host::GameObject* termsPanel = nullptr;
    host::Image* loadingBar = nullptr;
    host::Button* terms_Btn = nullptr;
    host::Button* accept_Btn = nullptr;
    std::string termsUrl = "https://skirmora.example/terms";

    static void Describe(host::TypeBuilder<LoadingScene>& t);
    void Start() override;
    void AcceptTerms();
    void Loading();

private:
    host::Routine Loading_CR();
    bool loading_ = false;
};

// Says that the scene is being entered, with one to three dots in turn: the text of the
// label's LocalizationText key, then the dots, `animationSpeed` seconds each.
class LoadingAnimation : public host::Component {
public:
    host::Text* loadingText = nullptr;  // the text on this object when not set
    float animationSpeed = 0.35f;

    static void Describe(host::TypeBuilder<LoadingAnimation>& t);
    void Start() override;

private:
    host::Routine Dots();
};

// The loading overlay that lives for the whole run (kept across scene loads): whenever another
// scene becomes active (other than one named "Main"), it shows for about 1.3 s with a random
// picture and a bar filling in steps of 0.04 every 0.03 s. Only one exists: a copy that comes
// with a later scene removes itself.
class LoadingShow : public host::Component {
public:
    host::GameObject* objectToActivate = nullptr;
    host::Slider* progressBar = nullptr;
    host::Image* imageToReplace = nullptr;
    std::vector<std::shared_ptr<host::Sprite>> randomSprites;
    std::string nowLevel = " ";

    static LoadingShow* Instance() { return _instance; }
    static void Describe(host::TypeBuilder<LoadingShow>& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void ActivateAndHideWithProgress();

private:
    host::Routine Show_CR();
    static inline LoadingShow* _instance = nullptr;
};

// An authored button's way to play the overlay.
class LoadingShow_Button : public host::Component {
public:
    static void Describe(host::TypeBuilder<LoadingShow_Button>& t);
    void OpenLoding();
};

}  // namespace game
