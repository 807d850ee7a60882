/*
 * Queues scene loads, builds them at the end of a frame and keeps the list of loaded scenes. A
 * request for a known name puts a SceneLoad into the current world's SceneSystem, and the
 * AsyncOperation given to the caller shares that object to read its progress. EndOfFrame works
 * through the queue, and Build clears old scenes if asked, records the new one and runs a
 * registered builder or a template. Builders are shared by the whole process, whereas loaded
 * scenes, ids and pending loads belong to one world.
 */
#include "host/core/SceneManager.h"

#include <algorithm>
#include <unordered_map>

#include "host/core/Log.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/core/World.h"

namespace host {

namespace detail {
struct SceneLoad {
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool async = false;
    // End-of-frame passes seen so far; advanced only for asynchronous loads.
    int step = 0;
    float progress = 0.0f;
    bool done = false;
    bool failed = false;
};
}  // namespace detail

namespace {

// Created on first use and never deleted, so static initialisers elsewhere can register scenes
// whatever order they run in.
std::unordered_map<std::string, SceneManager::Builder>& Builders() {
    static auto* b = new std::unordered_map<std::string, SceneManager::Builder>();
    return *b;
}

struct SceneRecord {
    int id = 0;
    std::string name;
};

// The scenes of one world and its loads in flight.
class SceneSystem : public WorldSystem {
public:
    int order() const override { return 1000; }  // after the other systems' end of frame

    // Starts with an unnamed scene 0, which SetFirstSceneName looks up by that id; nextId
    // therefore begins at 1.
    std::vector<SceneRecord> scenes{SceneRecord{0, ""}};
    std::vector<std::shared_ptr<detail::SceneLoad>> pending;
    int nextId = 1;
    // The largest value stands for "no frame yet", so frame 0 is not mistaken for one already
    // handled.
    uint64_t lastFrame = ~uint64_t(0);

    void EndOfFrame() override {
        // Once a frame, even if a system made while building reorders the frame's systems.
        const uint64_t frame = World::Current().time().frameCount;
        if (pending.empty() || frame == lastFrame) return;
        lastFrame = frame;
        // Loads asked for while these build wait for the next frame.
        std::vector<std::shared_ptr<detail::SceneLoad>> now;
        // Builders may request further loads, which then go into the emptied pending list without
        // disturbing this loop.
        now.swap(pending);
        for (size_t i = 0; i < now.size(); ++i) {
            detail::SceneLoad& l = *now[i];
            // With kAsyncFrames at 5, four passes report 0.2, 0.4, 0.6 and 0.8, and the fifth
            // builds. A synchronous load skips the count and builds on its first pass, so it can
            // overtake an earlier asynchronous one.
            if (l.async && ++l.step < SceneManager::kAsyncFrames) {
                l.progress = static_cast<float>(l.step) / static_cast<float>(SceneManager::kAsyncFrames);
                pending.push_back(now[i]);
                continue;
            }
            Build(l);
        }
    }

    // Names may repeat, and the first in load order wins. The pointer goes stale once scenes is
    // changed.
    SceneRecord* Find(std::string_view name) {
        for (SceneRecord& r : scenes)
            if (r.name == name) return &r;
        return nullptr;
    }

private:
    void Build(detail::SceneLoad& l) {
        World& w = World::Current();
        if (l.mode == LoadSceneMode::Single) {
            for (const SceneRecord& r : scenes) w.DestroySceneObjects(r.id);
            scenes.clear();
        }
        SceneRecord rec{nextId++, l.name};
        scenes.push_back(rec);
        const int previous = w.activeSceneId();
        // Set before building, because new objects join the active scene.
        w.SetActiveSceneId(rec.id);
        auto it = Builders().find(l.name);
        // A registered builder takes precedence over a template file of the same name.
        if (it != Builders().end()) {
            w.BeginDeferCreation();
            it->second();
            w.EndDeferCreation();
        } else if (auto t = Template::LoadAsset("Scenes/" + l.name)) {
            InstantiateScene(*t);
        } else {
            // HasScene only checked that a file exists, so a template that fails to load ends up
            // here. The load is still marked done below, which ends a caller's wait on isDone.
            l.failed = true;
            Log::Line("Scene \"" + l.name + "\" could not be built");
        }
        // An additive load leaves the active scene as it was (unless it was unloaded since).
        if (l.mode == LoadSceneMode::Additive && std::any_of(scenes.begin(), scenes.end(), [&](const SceneRecord& r) {
                return r.id == previous;
            }))
            w.SetActiveSceneId(previous);
        l.progress = 1.0f;
        l.done = true;
    }
};

SceneSystem& Scenes() { return World::Current().System<SceneSystem>(); }

Scene ToScene(const SceneRecord& r) {
    Scene s;
    s.handle = r.id;
    s.name = r.name;
    s.isLoaded = true;
    return s;
}

AsyncOperation Request(std::string_view name, LoadSceneMode mode, bool async) {
    auto l = std::make_shared<detail::SceneLoad>();
    l->name = std::string(name);
    l->mode = mode;
    l->async = async;
    // An unknown name is never queued: the handle is done and failed at once with progress still
    // 0, so wait on isDone rather than on progress reaching 1.
    if (!SceneManager::HasScene(name)) {
        Log::Line("Scene \"" + std::string(name) + "\" cannot be loaded: it is neither registered nor in content/Scenes/");
        l->failed = true;
        l->done = true;
        return AsyncOperation(l);
    }
    // The queue shares ownership, so dropping the returned handle does not cancel the load.
    Scenes().pending.push_back(l);
    return AsyncOperation(l);
}

}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (!isLoaded || !World::HasCurrent()) return out;
    World::Current().ForEachObject([&](GameObject& g) {
        if (g.sceneId() == handle && !g.transform().parent()) out.push_back(&g);
    });
    return out;
}

float AsyncOperation::progress() const { return state_ ? state_->progress : 0.0f; }
// A default-constructed handle counts as done and failed, so a loop waiting on it ends.
bool AsyncOperation::isDone() const { return !state_ || state_->done; }
bool AsyncOperation::failed() const { return !state_ || state_->failed; }

// Registering a name again replaces its builder, also for loads still pending, since Build looks
// it up late.
void SceneManager::RegisterScene(std::string_view name, Builder build) { Builders()[std::string(name)] = std::move(build); }

bool SceneManager::HasScene(std::string_view name) {
    if (Builders().count(std::string(name))) return true;
    return Resources::Resolve("Scenes/" + std::string(name), {".json"}).has_value();
}

AsyncOperation SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) { return Request(name, mode, false); }

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    return Request(name, mode, true);
}

bool SceneManager::UnloadScene(std::string_view name) {
    SceneSystem& s = Scenes();
    for (size_t i = 0; i < s.scenes.size(); ++i)
        if (s.scenes[i].name == name) {
            World& w = World::Current();
            const int id = s.scenes[i].id;
            w.DestroySceneObjects(id);
            s.scenes.erase(s.scenes.begin() + static_cast<long>(i));
            // The oldest remaining scene takes over. When none remains the id is left alone, and
            // GetActiveScene returns an invalid Scene.
            if (w.activeSceneId() == id && !s.scenes.empty()) w.SetActiveSceneId(s.scenes.front().id);
            return true;
        }
    return false;
}

Scene SceneManager::GetActiveScene() {
    SceneSystem& s = Scenes();
    const int id = World::Current().activeSceneId();
    for (const SceneRecord& r : s.scenes)
        if (r.id == id) return ToScene(r);
    return Scene{};
}

bool SceneManager::SetActiveScene(std::string_view name) {
    SceneRecord* r = Scenes().Find(name);
    if (!r) return false;
    World::Current().SetActiveSceneId(r->id);
    return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    SceneRecord* r = Scenes().Find(name);
    return r ? ToScene(*r) : Scene{};
}

// Includes the initial scene 0 while it is loaded, but not pending loads.
int SceneManager::sceneCount() { return static_cast<int>(Scenes().scenes.size()); }

// Does nothing once scene 0 is gone, for instance after a single load.
void SceneManager::SetFirstSceneName(std::string_view name) {
    for (SceneRecord& r : Scenes().scenes)
        if (r.id == 0) r.name = std::string(name);
}

}  // namespace host
