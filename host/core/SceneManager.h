#pragma once
// Scenes: named sets of root objects, loaded whole.
//
//     host::SceneManager::RegisterScene("MainScene", [] { BuildMainScene(); });   // code-built
//     // or content/Scenes/Ruins.json, a template whose root's children are the scene's roots
//
//     auto op = host::SceneManager::LoadSceneAsync("MainScene");   // replaces the other scenes
//     ... every frame: bar.fillAmount = op.progress(); until op.isDone()
//     host::SceneManager::LoadSceneAsync("Ruins", host::LoadSceneMode::Additive);
//
// A load never happens inside the caller's step: a scene is built at the end of a frame, after
// end-of-frame routines and before deferred destruction. LoadScene builds at the end of the
// current frame; LoadSceneAsync reports progress over several frames first (0, then rising,
// 1 when done). A single load destroys every object of every loaded scene, except those kept
// with GameObject::DontDestroyOnLoad, then builds the new scene and makes it the active one.
// An additive load builds the scene beside the others; the active scene stays as it was.
// Objects made by code belong to the active scene.
//
// Every scene's objects are built before any of them is created (see World::ActivateTogether),
// so creation may find the scene's other objects by name or tag.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class GameObject;
class World;

enum class LoadSceneMode { Single, Additive };

struct Scene {
    int handle = 0;  // the world's scene id its objects carry
    std::string name;
    bool isLoaded = false;
    bool IsValid() const { return isLoaded; }
    // Its root objects in creation order (inactive ones too).
    std::vector<GameObject*> GetRootGameObjects() const;
};

namespace detail {
struct SceneLoad;
}

// The handle of one load.
class AsyncOperation {
public:
    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<detail::SceneLoad> s) : state_(std::move(s)) {}
    // 0 when asked for, rising over the loading frames, 1 once built.
    float progress() const;
    bool isDone() const;
    // Done without a scene: the name is unknown.
    bool failed() const;

private:
    std::shared_ptr<detail::SceneLoad> state_;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    // Frames an asynchronous load reports progress over before its scene is built.
    static constexpr int kAsyncFrames = 5;

    // A scene made by code: `build` creates its objects (they belong to the scene being built).
    static void RegisterScene(std::string_view name, Builder build);
    static bool HasScene(std::string_view name);

    static AsyncOperation LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys that scene's objects (the first loaded scene of that name).
    static bool UnloadScene(std::string_view name);

    static Scene GetActiveScene();
    static bool SetActiveScene(std::string_view name);
    static Scene GetSceneByName(std::string_view name);
    static int sceneCount();
    // Names the scene that objects made before any load belong to (empty by default).
    static void SetFirstSceneName(std::string_view name);
};

}  // namespace host
