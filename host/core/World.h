#pragma once
// The world: every live object of every loaded scene, the clock, the routines and delayed
// calls, the random generator, and the systems (physics, animation, tweens, drawing) that take
// part in a frame. One world is current at a time; game code reaches it through static calls
// (Time, Random, GameObject lookups). Tests make their own.
//
// One frame, in order:
//   systems' input (once per shown frame)
//   physics steps as game time needs: components' FixedUpdate, then each system's PhysicsStep
//   pending Start calls, components' Update
//   routines and delayed calls that are due
//   systems' Animate
//   components' LateUpdate, then systems' AfterLateUpdate (tweens)
//   systems' Render, end-of-frame routines
//   deferred destruction
//
// Speed (TimeState::speed) is how many such frames, each of the same frame time, run per shown
// frame: 4 runs four (drawing only after the last), 0.25 runs one every fourth shown frame.
// The shown frames in between are still: game time stands, only input, the late step (with a
// zero frame time), the late systems (tweens on real time, sound) and drawing run. So a
// battle takes exactly the same steps at every speed. Real time advances once per shown
// frame, on its last step; `shownFrame` tells a late step whether drawing follows it.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Time.h"

namespace host {

// A part of the host that takes part in the frame. Systems run in ascending `order`.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual int order() const { return 0; }
    virtual void Input() {}
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void Animate(float /*dt*/) {}
    virtual void AfterLateUpdate(float /*dt*/, float /*unscaledDt*/) {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    // An object (with its subtree, one call each) or a single component is going away for
    // good: a system holding plain pointers to it (a tween's target) lets go here.
    virtual void ObjectDestroyed(GameObject& /*g*/) {}
    virtual void ComponentDestroyed(Component& /*c*/) {}
};

struct FrameProfile {
    double fixedMs = 0, updateMs = 0, routinesMs = 0, animateMs = 0, lateMs = 0, renderMs = 0, destroyMs = 0;
    int fixedSteps = 0;
};

namespace detail {
struct RoutineRecord {
    Component* owner = nullptr;
    int nameId = -1;
    Routine::Handle root;
    Routine::Handle leaf;
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    uint64_t frame = 0;
    bool running = false;
    bool stopped = false;
    int slot = -1;
    RoutineRecord* prevOfOwner = nullptr;
    RoutineRecord* nextOfOwner = nullptr;
};
}  // namespace detail

class World {
public:
    static constexpr int kKeptSceneId = -1;  // objects kept across scene loads

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();
    void MakeCurrent();

    // Objects.
    GameObject& CreateObject(std::string_view name, Transform* parent = nullptr);
    // Marks for destruction at the end of the frame (or after `delay` seconds of game time).
    void Destroy(GameObject& g, float delay = 0.0f);
    void Destroy(Component& c);
    // Destroys now: for loaders and teardown, never from inside the object's own callbacks.
    void DestroyImmediate(GameObject& g);
    // First active object with this name, or a path "root/child"; null when none.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // Every live object in creation order (inactive ones too).
    template <class F>
    void ForEachObject(F&& f) const {
        for (GameObject* g : objects_)
            if (g && !g->destroyed_) f(*g);
    }
    size_t objectCount() const { return objects_.size() - objectHoles_; }

    // Scenes: objects made while a scene is active belong to it.
    int activeSceneId() const { return activeSceneId_; }
    void SetActiveSceneId(int id) { activeSceneId_ = id; }
    // Destroys every root object of that scene with its subtree.
    void DestroySceneObjects(int sceneId);

    // The frame.
    static constexpr int kMaxFramesPerShownFrame = 16;
    void Frame(float dt);
    const FrameProfile& lastProfile() const { return profile_; }
    TimeState& time() { return time_; }
    // Moves game time to `t` and every game-time deadline (routine waits, delayed calls, timed
    // destroys) with it, so what is waiting waits as long as before. A battle that must replay
    // the same on another device starts from the same game time: float times of different
    // sizes round differently.
    void SetGameTime(double t);
    RandomGenerator& random() { return random_; }

    // Systems, made on first use.
    template <class T>
    T& System() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>();
        T& ref = *s;
        AddSystem(std::type_index(typeid(T)), std::move(s));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Application notices, sent to every awake component.
    void ApplicationPause(bool paused);
    void ApplicationQuit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Routines and delayed calls (used through Component).
    int InternName(std::string_view name);
    std::string_view NameOf(int id) const { return names_[static_cast<size_t>(id)]; }
    void StartRoutine(Component& owner, std::string_view name, Routine routine);
    void StopRoutines(Component& owner, int nameId);  // nameId < 0: all of them
    bool IsRoutineRunning(const Component& owner, int nameId) const;
    void Invoke(Component& owner, std::string_view op, float seconds);
    void CancelInvoke(Component& owner, int nameId);  // nameId < 0: all of them
    bool IsInvoking(const Component& owner, int nameId) const;
    size_t runningRoutines() const { return routinesActive_.size() - routineHoles_; }

    // Lifecycle plumbing (used through GameObject and Component).
    void SetActive(GameObject& g, bool on);
    // Activates these objects (SetActive(true)) so that every object they bring into the
    // hierarchy counts as active before any of their components is created: loaders use it,
    // since a component's creation may look up other parts of the same tree or scene.
    void ActivateTogether(const std::vector<GameObject*>& roots);
    // Between these, root objects made with CreateObject stay out of the hierarchy (their
    // components are not created yet); the end activates together those still set active.
    // What code-built scenes use. Calls nest.
    void BeginDeferCreation() { ++deferDepth_; }
    void EndDeferCreation();
    void SetEnabled(Component& c, bool on);
    void Attach(GameObject& g, std::unique_ptr<Component> c, const TypeInfo& type);
    void SetTag(GameObject& g, std::string_view tag);
    void OnReparented(GameObject& g);
    // Goes up by one whenever any object changes parent (for systems caching ancestry).
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    // Goes up whenever a move-tracked transform (of any world) may have changed place
    // (Transform::TrackMoves).
    uint64_t trackedMoveCount() const { return Transform::counts_.trackedMoves; }
    void SetWait(detail::RoutineRecord& r, WaitKind kind, double seconds);

private:
    void Step(float dt, bool withInput, bool shown, float realDt);
    void StillFrame(float dt);
    void AddSystem(std::type_index key, std::unique_ptr<WorldSystem> s);
    void Propagate(GameObject& g, bool active);
    void MarkActive(GameObject& g, std::vector<GameObject*>& out);
    bool IsDeferred(const GameObject& g) const;
    void CreateComponents(GameObject& g);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RunPendingStarts();
    void RunList(int list);
    static constexpr size_t kListAhead = 8;   // how far ahead RunList asks memory for a component
    static constexpr int kListAheadLines = 4;  // and how many of its first cache lines
    static constexpr size_t kHintAhead = 6;   // where its class's hints begin (TypeInfo::prefetch)
    static constexpr int kHintStages = 3;     // two places apart
    void Register(Component& c);
    void Unregister(Component& c);
    void CompactLists();
    void ResumeRoutines();
    void ResumeEndOfFrame();
    void ResumeRecord(detail::RoutineRecord& r);
    void FreeRecord(detail::RoutineRecord& r);
    void RunDelayedCalls();
    void FlushDestroyed();
    void TearDown(GameObject& root, bool fromQueue);
    void CollectSubtree(GameObject& g, std::vector<GameObject*>& out);
    void ForgetComponent(Component& c);

    static World* current_;
    World* previous_ = nullptr;

    std::vector<GameObject*> objects_;  // owning; holes are null until compaction
    size_t objectHoles_ = 0;
    std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
    std::vector<Component*> lists_[3];  // Update, FixedUpdate, LateUpdate
    size_t listHoles_[3] = {0, 0, 0};
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    struct TimedDestroy {
        GameObject* object;
        double at;
    };
    std::vector<TimedDestroy> timedDestroys_;

    // Routines, in the order they were started.
    std::vector<std::unique_ptr<detail::RoutineRecord>> routineStore_;
    std::vector<detail::RoutineRecord*> routineFree_;
    std::vector<detail::RoutineRecord*> routinesActive_;
    std::vector<double> wakeAt_;  // per slot: the game time a game-seconds wait is due, else -inf
    int endOfFrameWaits_ = 0;     // routines in routinesActive_ waiting for the end of the frame
    size_t routineHoles_ = 0;
    bool inEndOfFrame_ = false;

    struct DelayedCall {
        Component* owner;
        const TypeInfo::Op* op;
        int nameId;
        double due;
        uint64_t frame;
    };
    std::vector<DelayedCall> delayed_;

    std::unordered_map<std::string, int> nameIds_;
    std::vector<std::string> names_;

    std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemOrder_;

    TimeState time_;
    RandomGenerator random_;
    FrameProfile profile_;
    int activeSceneId_ = 0;
    int deferDepth_ = 0;
    std::vector<GameObject*> deferredRoots_;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    uint64_t hierarchyVersion_ = 0;
    friend class Transform;
    friend class GameObject;
};

// Static shorthands as game code uses them.
inline GameObject& CreateObject(std::string_view name, Transform* parent = nullptr) {
    return World::Current().CreateObject(name, parent);
}
inline void Destroy(GameObject& g, float delay = 0.0f) { World::Current().Destroy(g, delay); }
inline void Destroy(Component& c) { World::Current().Destroy(c); }

}  // namespace host
