/*
 * Runs the life of game objects and their components, from creation and waking through per-frame
 * calls to deletion. Frame turns elapsed time into a number of Steps, or a StillFrame when none is
 * due, and both finish by flushing queued destruction and compacting lists. Callbacks may create,
 * disable or destroy things while a list is being walked, so removal leaves a null hole at a
 * stable index and destruction is usually queued. Flags such as awoken_, enabledCalled_, started_
 * and destroyed_ are set before the matching callback, so a nested call does not run it twice.
 */
#include "host/core/World.h"

#include <cmath>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "host/core/Log.h"

namespace host {

// Null until a World is constructed. Worlds form a chain through previous_, so a nested one hands
// back to the one before it.
World* World::current_ = nullptr;

namespace {
// Indexes lists_, listHoles_, a component's listIndex_ and kListBit alike, so the order here must
// match the order of the bits below.
enum ListId { kUpdate = 0, kFixed = 1, kLate = 2 };
constexpr uint8_t kListBit[3] = {kHasUpdate, kHasFixedUpdate, kHasLateUpdate};

// Starts timing when constructed. The steady clock is used because it does not jump when the
// system time is changed.
struct Stopwatch {
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    double Ms() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
};
}  // namespace

World::World() {
    previous_ = current_;
    current_ = this;
    names_.reserve(64);
}

// Disables everything first, then stops routines and calls OnDestroy, and deletes objects last.
// The walk uses a copy of the list, so a callback that creates an object cannot invalidate the
// iteration.
World::~World() {
    tearingDown_ = true;
    // Two passes, so an OnDestroy may still look at objects that are going too.
    std::vector<GameObject*> all;
    for (GameObject* g : objects_)
        if (g) all.push_back(g);
    for (GameObject* g : all)
        for (auto& c : g->components_)
            if (c->enabledCalled_) DisableComponent(*c);
    for (GameObject* g : all)
        for (auto& c : g->components_) {
            StopRoutines(*c, -1);
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
        }
    for (GameObject* g : all) delete g;
    objects_.clear();
    // Systems go after the objects, so callbacks above can still reach them. The raw pointers are
    // dropped before their owners in systems_.
    systemOrder_.clear();
    systems_.clear();
    for (auto& r : routineStore_)
        if (r->root) r->root.destroy();
    // A world that is not current leaves the current one alone.
    if (current_ == this) current_ = previous_;
}

// Aborts rather than returning null, so callers may use the reference unchecked; HasCurrent is the
// way to ask first.
World& World::Current() {
    if (!current_) {
        std::fprintf(stderr, "host: no World exists; make one before using objects, time or random numbers\n");
        std::abort();
    }
    return *current_;
}

bool World::HasCurrent() { return current_ != nullptr; }
void World::MakeCurrent() { current_ = this; }

// ---------------------------------------------------------------- objects

GameObject& World::CreateObject(std::string_view name, Transform* parent) {
    auto* g = new GameObject(*this, name);
    // index_ is the object's slot in objects_, which lets TearDown clear it without a search.
    // CompactLists must rewrite it whenever it moves the object.
    g->index_ = static_cast<int>(objects_.size());
    g->sceneId_ = activeSceneId_;
    objects_.push_back(g);
    // A root made while creation is deferred stays inactive, so components attached to it are not
    // woken until EndDeferCreation. A child needs no entry of its own: it takes the inactive state
    // from its parent.
    if (deferDepth_ > 0 && !parent) {
        g->activeInHierarchy_ = false;
        deferredRoots_.push_back(g);
    }
    if (parent) {
        g->transform_.LinkParent(parent);
        // The two sides of the link are kept separately: the child's parent pointer and the
        // parent's child list. TearDown has to undo both.
        parent->children_.push_back(&g->transform_);
        g->sceneId_ = parent->gameObject_->sceneId_;
        g->activeInHierarchy_ = parent->gameObject_->activeInHierarchy_;
        g->transform_.MarkDirty();
    }
    return *g;
}

void World::Destroy(GameObject& g, float delay) {
    if (g.destroyed_) return;
    if (delay > 0.0f) {
        // A delayed request does not mark the object, so it can still be found and used until its
        // time comes. Several may wait for the same object; the first one due wins.
        timedDestroys_.push_back({&g, time_.time + delay});
        return;
    }
    g.destroyed_ = true;
    destroyQueue_.push_back(&g);
}

// The component is only marked here. It stays enabled and in its update lists until FlushDestroyed
// removes it.
void World::Destroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    componentDestroyQueue_.push_back(&c);
}

void World::DestroyImmediate(GameObject& g) { TearDown(g, false); }

// Takes a plain name or a path. For "Arena/Gate/Door" the head is "Arena" and the rest,
// "Gate/Door", is looked up from that root's transform. If one root of that name lacks the path,
// the search goes on to the next.
GameObject* World::Find(std::string_view name) const {
    size_t slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (GameObject* g : objects_) {
        if (!g || g->destroyed_ || !g->activeInHierarchy_ || g->name != head) continue;
        // A plain name matches at any depth, and the earliest created active object wins.
        if (slash == std::string_view::npos) return g;
        if (g->transform_.parent_) continue;  // a path starts at a root
        Transform* t = g->transform_.Find(name.substr(slash + 1));
        if (t && t->gameObject_->activeInHierarchy_) return t->gameObject_;
    }
    return nullptr;
}

// Looks in the per-tag lists kept by SetTag, in the order the tags were given. "Untagged" objects
// have no list, so asking for that tag gives null.
GameObject* World::FindWithTag(std::string_view tag) const {
    auto it = tagged_.find(std::string(tag));
    if (it == tagged_.end()) return nullptr;
    for (GameObject* g : it->second)
        if (!g->destroyed_ && g->activeInHierarchy_) return g;
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = tagged_.find(std::string(tag));
    if (it == tagged_.end()) return out;
    for (GameObject* g : it->second)
        if (!g->destroyed_ && g->activeInHierarchy_) out.push_back(g);
    return out;
}

// Moves the object from its old tag's list to the end of the new one. TearDown takes it out again,
// so these lists hold no dangling pointers.
void World::SetTag(GameObject& g, std::string_view tag) {
    if (g.tag_ == tag) return;
    if (g.tag_ != "Untagged") {
        auto& v = tagged_[g.tag_];
        v.erase(std::remove(v.begin(), v.end(), &g), v.end());
    }
    g.tag_ = std::string(tag);
    if (g.tag_ != "Untagged") tagged_[g.tag_].push_back(&g);
}

void World::DestroySceneObjects(int sceneId) {
    // Roots are gathered before any is torn down, since teardown changes objects_ and runs
    // callbacks that may add to it.
    std::vector<GameObject*> roots;
    for (GameObject* g : objects_)
        if (g && !g->transform_.parent_ && g->sceneId_ == sceneId) roots.push_back(g);
    for (GameObject* g : roots) TearDown(*g, false);
}

// Parents come before their children in the output, an order that TearDown and its callbacks see.
void World::CollectSubtree(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (Transform* c : g.transform_.children_) CollectSubtree(*c->gameObject_, out);
}

// Removes the references the world and its systems hold to a component, so that it can be freed.
// It does not call OnDestroy; the caller does that afterwards.
void World::ForgetComponent(Component& c) {
    if (c.enabledCalled_) DisableComponent(c);
    // Loops over systemOrder_ go by index because a callback may ask for a system for the first
    // time, which grows the vector.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->ComponentDestroyed(c);
    StopRoutines(c, -1);
    if (c.invokeCount_) CancelInvoke(c, -1);
    if (c.startQueued_) {
        pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), &c), pendingStart_.end());
        c.startQueued_ = false;
    }
}

// Destroys a subtree at once, in stages that each cover the whole subtree: forget, OnDestroy, tell
// the systems, unlink, delete. No node is freed until the callbacks are done, so an OnDestroy may
// look at its parent, children and siblings. `fromQueue` tells whether FlushDestroyed is the
// caller.
void World::TearDown(GameObject& root, bool fromQueue) {
    std::vector<GameObject*> nodes;
    CollectSubtree(root, nodes);
    for (GameObject* g : nodes) {
        g->destroyed_ = true;
        for (auto& c : g->components_) ForgetComponent(*c);
    }
    for (GameObject* g : nodes)
            for (auto& c : g->components_)
                if (c->awoken_) {
                    c->awoken_ = false;
                    c->destroyed_ = true;
                    c->OnDestroy();
                }
    // Systems hear of the objects after OnDestroy, so a pointer they picked up during those
    // callbacks is dropped too.
    for (GameObject* g : nodes)
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->ObjectDestroyed(*g);
    // Only the root has a parent that survives; links inside the subtree vanish with it.
    if (Transform* p = root.transform_.parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &root.transform_), sib.end());
        root.transform_.LinkParent(nullptr);
    }
    for (GameObject* g : nodes) {
        if (g->tag_ != "Untagged") {
            auto& v = tagged_[g->tag_];
            v.erase(std::remove(v.begin(), v.end(), g), v.end());
        }
        if (g->index_ >= 0) {
            // The slot is nulled, not erased, so the index_ of other objects and loops running
            // over objects_ stay valid.
            objects_[static_cast<size_t>(g->index_)] = nullptr;
            ++objectHoles_;
        }
        // Requests still queued for this object are void now. The queue's own flush never
        // needs this: it tears down only the topmost of the objects it holds.
        if (!fromQueue) {
            // Entries become null instead of being erased, because FlushDestroyed may be walking
            // the component queue by index at this moment.
            std::replace(destroyQueue_.begin(), destroyQueue_.end(), g, static_cast<GameObject*>(nullptr));
            for (auto& c : g->components_)
                std::replace(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), c.get(),
                             static_cast<Component*>(nullptr));
        }
    }
    if (!timedDestroys_.empty())
        timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                        [&](const TimedDestroy& t) {
                                            return std::find(nodes.begin(), nodes.end(), t.object) != nodes.end();
                                        }),
                         timedDestroys_.end());
    if (!deferredRoots_.empty())
        for (GameObject* g : nodes)
            deferredRoots_.erase(std::remove(deferredRoots_.begin(), deferredRoots_.end(), g), deferredRoots_.end());
    for (GameObject* g : nodes) {
        // Nodes are deleted from the flat list, parent first, so the child links are cut before
        // the parent goes.
        g->transform_.children_.clear();
        delete g;
    }
}

// Carries out the destruction asked for during the frame: due timed requests join the queue, then
// components go, then whole subtrees.
void World::FlushDestroyed() {
    for (size_t i = 0; i < timedDestroys_.size();) {
        if (time_.time >= timedDestroys_[i].at) {
            GameObject* g = timedDestroys_[i].object;
            // The next entry slides into slot i, so i does not advance here.
            timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
            Destroy(*g);
        } else {
            ++i;
        }
    }
    // Components first: an object's own teardown would take them anyway.
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
        Component* c = componentDestroyQueue_[i];
        if (!c) continue;
        GameObject& g = *c->gameObject_;
        ForgetComponent(*c);
        if (c->awoken_) {
            c->awoken_ = false;
            c->OnDestroy();
        }
        auto& v = g.components_;
        for (size_t k = 0; k < v.size(); ++k)
            if (v[k].get() == c) {
                // Erasing the owning pointer frees the component, so c must not be used after
                // this.
                v.erase(v.begin() + static_cast<long>(k));
                break;
            }
    }
    componentDestroyQueue_.clear();
    // An object under another queued one goes with that one's subtree.
    std::vector<GameObject*> roots;
    for (GameObject* g : destroyQueue_) {
        if (!g) continue;
        bool covered = false;
        // Climbs until it meets a destroyed ancestor. If A and its child B are both queued, B is
        // covered and only A becomes a root; tearing down both would delete B twice.
        for (Transform* p = g->transform_.parent_; p && !covered; p = p->parent_) covered = p->gameObject_->destroyed_;
        if (!covered) roots.push_back(g);
    }
    // Emptied before the callbacks run, so objects they queue from here on wait for the next
    // flush.
    destroyQueue_.clear();
    // Mark every doomed object first, so a callback during teardown cannot queue one again.
    std::vector<GameObject*> doomed;
    for (GameObject* g : roots) CollectSubtree(*g, doomed);
    for (GameObject* g : doomed) g->destroyed_ = true;
    for (GameObject* g : roots) TearDown(*g, true);
}

// ---------------------------------------------------------------- activation

bool World::IsDeferred(const GameObject& g) const {
    return deferDepth_ > 0 && !g.transform_.parent_ &&
           std::find(deferredRoots_.begin(), deferredRoots_.end(), &g) != deferredRoots_.end();
}

// activeSelf_ is the object's own switch, while activeInHierarchy_ also needs every ancestor to be
// on. Switching on a child of an inactive parent therefore just records the wish, and Propagate
// acts on it when the parent wakes.
void World::SetActive(GameObject& g, bool on) {
    if (g.activeSelf_ == on) return;
    g.activeSelf_ = on;
    if (IsDeferred(g)) return;
    Transform* p = g.transform_.parent_;
    bool state = on && (!p || p->gameObject_->activeInHierarchy_);
    if (state != g.activeInHierarchy_) Propagate(g, state);
}

// Marks all the objects active first and creates components second, so an Awake can find objects
// whose own turn has not come.
void World::ActivateTogether(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> woken;
    for (GameObject* g : roots) {
        if (g->destroyed_) continue;
        g->activeSelf_ = true;
        if (IsDeferred(*g)) continue;  // activated with the rest of its scene
        Transform* p = g->transform_.parent_;
        if (!g->activeInHierarchy_ && (!p || p->gameObject_->activeInHierarchy_)) MarkActive(*g, woken);
    }
    // A creation step may deactivate or destroy objects later in the list: each is checked
    // again when its turn comes.
    for (GameObject* g : woken)
        if (g->activeInHierarchy_ && !g->destroyed_) CreateComponents(*g);
}

void World::EndDeferCreation() {
    // An inner end just lowers the depth, and a call without a matching begin does nothing.
    if (deferDepth_ == 0 || --deferDepth_ > 0) return;
    std::vector<GameObject*> roots;
    // Skips roots that were switched off or destroyed in the meantime, and those already woken by
    // being moved under an active parent.
    for (GameObject* g : deferredRoots_)
        if (!g->destroyed_ && g->activeSelf_ && !g->activeInHierarchy_) roots.push_back(g);
    deferredRoots_.clear();
    ActivateTogether(roots);
}

void World::MarkActive(GameObject& g, std::vector<GameObject*>& out) {
    g.activeInHierarchy_ = true;
    out.push_back(&g);
    for (Transform* k : g.transform_.children_) {
        GameObject& c = *k->gameObject_;
        // A child that is itself switched off keeps its whole subtree out.
        if (c.activeSelf_ && !c.activeInHierarchy_ && !c.destroyed_) MarkActive(c, out);
    }
}

// Wakes components that were not awake yet and enables those that should be. It also serves
// reactivation, where Awake is skipped and OnEnable runs again.
void World::CreateComponents(GameObject& g) {
    auto& comps = g.components_;
    // Awake may add components or deactivate the object, so both are checked on each pass.
    // Component references survive growth of the vector because each component has its own
    // allocation.
    for (size_t i = 0; i < comps.size() && g.activeInHierarchy_; ++i) {
        Component& c = *comps[i];
        if (c.destroyed_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        // Checked after Awake, which may have disabled or destroyed the component, or already
        // enabled it through SetEnabled.
        if (c.enabled_ && !c.enabledCalled_ && g.activeInHierarchy_ && !c.destroyed_) EnableComponent(c);
    }
}

// Brings scene and active state in line after the parent pointer has changed. An object moved to
// the root keeps the scene it had.
void World::OnReparented(GameObject& g) {
    ++hierarchyVersion_;
    Transform* p = g.transform_.parent_;
    if (p) g.sceneId_ = p->gameObject_->sceneId_;
    bool state = g.activeSelf_ && (!p || p->gameObject_->activeInHierarchy_);
    if (state != g.activeInHierarchy_) Propagate(g, state);
}

// Applies a change of active state to an object and then to its children, parent first.
void World::Propagate(GameObject& g, bool active) {
    g.activeInHierarchy_ = active;
    auto& comps = g.components_;
    if (active) {
        CreateComponents(g);
    } else {
        for (size_t i = 0; i < comps.size(); ++i) {
            Component& c = *comps[i];
            if (c.enabledCalled_) DisableComponent(c);
            // Runs for disabled components as well, because SetEnabled(false) leaves routines
            // running while deactivation ends them.
            StopRoutines(c, -1);
        }
    }
    auto& kids = g.transform_.children_;
    for (size_t i = 0; i < kids.size(); ++i) {
        GameObject& k = *kids[i]->gameObject_;
        // A callback on g may have switched it back. If g was being activated and its Awake turned
        // it off, `want` is false and the children stay asleep.
        bool want = active && k.activeSelf_ && g.activeInHierarchy_ == active;
        if (k.activeInHierarchy_ != want && !k.destroyed_) Propagate(k, want);
    }
}

void World::SetEnabled(Component& c, bool on) {
    if (c.enabled_ == on) return;
    c.enabled_ = on;
    // On an inactive or unwoken object the flag alone is stored; CreateComponents reads it later.
    if (c.destroyed_ || !c.gameObject_->activeInHierarchy_ || !c.awoken_) return;
    if (on && !c.enabledCalled_) EnableComponent(c);
    if (!on && c.enabledCalled_) DisableComponent(c);
}

void World::Attach(GameObject& g, std::unique_ptr<Component> owned, const TypeInfo& type) {
    Component& c = *owned;
    // Owner and type must be set before Awake, since Register reads type_ as soon as the component
    // is enabled.
    c.gameObject_ = &g;
    c.type_ = &type;
    g.lifecycle_ |= type.lifecycle;
    g.components_.push_back(std::move(owned));
    // On an inactive object nothing is called yet; CreateComponents wakes the component when the
    // object becomes active.
    if (g.activeInHierarchy_ && !g.destroyed_) {
        c.awoken_ = true;
        c.Awake();
        if (c.enabled_ && !c.enabledCalled_ && g.activeInHierarchy_ && !c.destroyed_) EnableComponent(c);
    }
}

void World::EnableComponent(Component& c) {
    c.enabledCalled_ = true;
    // Listed before OnEnable runs, so an OnEnable that disables its own component finds a
    // registration to undo.
    Register(c);
    // Start runs once in a lifetime. A component disabled before its Start is dropped by
    // RunPendingStarts and queued again here on the next enable.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.push_back(&c);
    }
    c.OnEnable();
}

void World::DisableComponent(Component& c) {
    c.enabledCalled_ = false;
    Unregister(c);
    c.OnDisable();
}

// Adds the component to the lists its type's lifecycle bits ask for. It goes to the end, so one
// that was disabled and enabled again runs after those that stayed enabled.
void World::Register(Component& c) {
    for (int k = 0; k < 3; ++k)
        if ((c.type_->lifecycle & kListBit[k]) && c.listIndex_[k] < 0) {
            c.listIndex_[k] = static_cast<int>(lists_[k].size());
            lists_[k].push_back(&c);
        }
}

void World::Unregister(Component& c) {
    for (int k = 0; k < 3; ++k)
        if (c.listIndex_[k] >= 0) {
            // Nulling the slot keeps a RunList in progress on course, and stops a later entry from
            // being called in the same pass.
            lists_[k][static_cast<size_t>(c.listIndex_[k])] = nullptr;
            c.listIndex_[k] = -1;
            ++listHoles_[k];
        }
}

// Must run when no list is being walked, since it moves entries; both kinds of frame call it last.
void World::CompactLists() {
    // Holes wait until there are many (the lists skip them): units fall every frame in a big
    // battle, and closing one hole moves every entry after it.
    for (int k = 0; k < 3; ++k) {
        // Compaction needs more than 64 holes and more than a quarter of the list. With 1,000
        // entries 250 holes still wait and 251 are closed; with 200 entries it takes 65.
        if (listHoles_[k] <= 64 || listHoles_[k] * 4 <= lists_[k].size()) continue;
        auto& v = lists_[k];
        size_t w = 0;
        for (size_t r = 0; r < v.size(); ++r)
            if (v[r]) {
                v[r]->listIndex_[k] = static_cast<int>(w);
                v[w++] = v[r];
            }
        v.resize(w);
        listHoles_[k] = 0;
    }
    if (objectHoles_ > 64 && objectHoles_ * 4 > objects_.size()) {
        size_t w = 0;
        for (size_t r = 0; r < objects_.size(); ++r)
            if (objects_[r]) {
                objects_[r]->index_ = static_cast<int>(w);
                objects_[w++] = objects_[r];
            }
        objects_.resize(w);
        objectHoles_ = 0;
    }
    if (routineHoles_ > 64 && routineHoles_ * 4 > routinesActive_.size()) {
        size_t w = 0;
        for (size_t r = 0; r < routinesActive_.size(); ++r)
            if (routinesActive_[r]) {
                routinesActive_[r]->slot = static_cast<int>(w);
                // wakeAt_ runs parallel to routinesActive_, so both must move together or a
                // routine would wake at another's time.
                wakeAt_[w] = wakeAt_[r];
                routinesActive_[w++] = routinesActive_[r];
            }
        routinesActive_.resize(w);
        wakeAt_.resize(w);
        routineHoles_ = 0;
    }
}

// Calls Start on components enabled since the last run. Those that a Start enables in turn join
// the end of the queue and are handled in the same loop.
void World::RunPendingStarts() {
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        c->startQueued_ = false;
        if (c->started_ || c->destroyed_ || !c->enabledCalled_) continue;
        c->started_ = true;
        c->Start();
    }
    pendingStart_.clear();
}

void World::RunList(int k) {
    auto& v = lists_[k];
    // The length is fixed at the start, so components added during the pass wait for the next one.
    for (size_t i = 0, n = v.size(); i < n; ++i) {
        // Components live apart in memory: ask for one a few places ahead (its first lines hold
        // what every call reads first), so a big battle's units do not each wait in turn. What
        // it points to is asked for in stages by its class, once the stage before has arrived.
        if (i + kListAhead < n)
            if (const Component* ahead = v[i + kListAhead]) {
                const char* p = reinterpret_cast<const char*>(ahead);
                for (int line = 0; line < kListAheadLines; ++line) __builtin_prefetch(p + 64 * line);
            }
        for (int stage = 0; stage < kHintStages; ++stage) {
            // The stages look 6, 4 and 2 places ahead. The component at index 10 is fetched itself
            // when i is 2, gets stage 0 at i = 4, stage 1 at 6, stage 2 at 8, and is called at 10.
            size_t at = i + kHintAhead - 2 * static_cast<size_t>(stage);
            if (at < n)
                if (const Component* ahead = v[at])
                    if (ahead->type_->prefetch) ahead->type_->prefetch(*ahead, stage);
        }
        // Read at the last moment, so a component unregistered earlier in this pass shows up as
        // null. One whose Start has not run is passed over.
        Component* c = v[i];
        if (!c || !c->started_) continue;
        switch (k) {
            case kUpdate: c->Update(); break;
            case kFixed: c->FixedUpdate(); break;
            default: c->LateUpdate(); break;
        }
    }
}

// ---------------------------------------------------------------- the frame

void World::AddSystem(std::type_index key, std::unique_ptr<WorldSystem> s) {
    WorldSystem* raw = s.get();
    systems_.emplace(key, std::move(s));
    systemOrder_.push_back(raw);
    // Stable, so systems with equal order() run in the order they were made.
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](WorldSystem* a, WorldSystem* b) { return a->order() < b->order(); });
}

void World::SetGameTime(double t) {
    // Everything shifts by the same amount. At time 90 with a wait until 95, setting the time to
    // 10 gives a delta of -80 and a wait until 15: still 5 seconds.
    const double delta = t - time_.time;
    time_.time = t;
    time_.fixedTime += delta;
    for (detail::RoutineRecord* r : routinesActive_)
        if (r && r->wait == WaitKind::GameSeconds) r->until += delta;
    for (double& w : wakeAt_)
        if (w != -std::numeric_limits<double>::infinity()) w += delta;
    for (DelayedCall& d : delayed_) d.due += delta;
    for (TimedDestroy& d : timedDestroys_) d.at += delta;
}

void World::Frame(float dt) {
    // Callbacks reach the world through Current(), so this world must be current before any of
    // them runs.
    MakeCurrent();
    profile_ = {};
    TimeState& t = time_;
    float step = dt;
    double due = 1.0;  // frames of the frame time this shown frame brings
    if (t.frameTime > 0.0f) {
        t.frameAccumulator += dt < t.maximumDeltaTime ? dt : t.maximumDeltaTime;
        // With a frame time of 0.02 and dt of 0.05, two frames are due and 0.01 is carried over;
        // the next 0.05 makes 0.06 and brings three. The small addition keeps rounding from losing
        // a frame that is just short of whole.
        due = std::floor(t.frameAccumulator / t.frameTime + 1e-6);
        t.frameAccumulator -= due * t.frameTime;
        if (t.frameAccumulator < 0.0) t.frameAccumulator = 0.0;
        step = t.frameTime;
    }
    // Fast and slow motion: whole frames of `dt`, as many as the speed has gathered, so that a
    // battle steps exactly as at normal speed, only more or fewer steps per shown frame.
    t.speedAccumulator += (t.speed > 0.0f ? t.speed : 0.0f) * due;
    // At speed 0.25 with one frame due each time, the sum reaches 1 on the fourth call, and the
    // three before it are still frames. A speed of zero or below adds nothing.
    int steps = static_cast<int>(t.speedAccumulator + 1e-6);
    if (steps > kMaxFramesPerShownFrame) steps = kMaxFramesPerShownFrame;
    t.speedAccumulator -= steps;
    // Counting a sum just under a whole number as whole leaves a tiny negative rest, which is
    // cleared here.
    if (t.speedAccumulator < 0.0) t.speedAccumulator = 0.0;
    // A long hitch is not caught up over the next frames either.
    if (t.speedAccumulator > kMaxFramesPerShownFrame) t.speedAccumulator = kMaxFramesPerShownFrame;
    if (steps == 0) {
        StillFrame(dt);
        return;
    }
    // Input goes to the first step and drawing to the last; a lone step gets both.
    for (int k = 0; k < steps; ++k) Step(step, k == 0, k == steps - 1, dt);
}

void World::Step(float dt, bool withInput, bool shown, float realDt) {
    TimeState& t = time_;
    ++t.frameCount;
    t.shownFrame = shown;
    // Real time passes once per shown frame: on its last step.
    float real = shown ? realDt : 0.0f;
    t.unscaledDeltaTime = real;
    t.realtime += real;
    t.unscaledTime += real;
    // The limit also bounds how many physics steps one long frame can cause. A timeScale of zero
    // still runs the whole step, with a zero deltaTime.
    float clamped = dt < t.maximumDeltaTime ? dt : t.maximumDeltaTime;
    t.deltaTime = clamped * t.timeScale;
    t.time += t.deltaTime;

    RunPendingStarts();
    if (withInput)
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->Input();

    Stopwatch sw;
    t.fixedAccumulator += t.deltaTime;
    // With a fixed step of 0.02 and 0.05 gathered, two physics steps run and 0.01 stays for later.
    // The tolerance accepts a sum that rounding left slightly short.
    while (t.fixedAccumulator + 1e-7 >= t.fixedDeltaTime) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        // Repeated for each physics step, so a component created in the one before is started in
        // time for its first FixedUpdate.
        RunPendingStarts();
        RunList(kFixed);
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->PhysicsStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        ++profile_.fixedSteps;
    }
    if (t.fixedAccumulator < 0.0) t.fixedAccumulator = 0.0;
    profile_.fixedMs += sw.Ms();

    Stopwatch su;
    // Starts what the physics steps created; RunList would skip it otherwise.
    RunPendingStarts();
    RunList(kUpdate);
    profile_.updateMs += su.Ms();

    Stopwatch sr;
    ResumeRoutines();
    RunDelayedCalls();
    profile_.routinesMs += sr.Ms();

    Stopwatch sa;
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->Animate(t.deltaTime);
    profile_.animateMs += sa.Ms();

    Stopwatch sl;
    // No Start calls are made between Update and here, so a component first enabled during Update
    // gets its first LateUpdate in a later frame.
    RunList(kLate);
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->AfterLateUpdate(t.deltaTime, real);
    profile_.lateMs += sl.Ms();

    if (shown) {
        Stopwatch sd;
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->Render();
        profile_.renderMs += sd.Ms();
    }
    // Happens on every step, drawn or not, so game logic waiting for the end of a frame does not
    // depend on the speed.
    ResumeEndOfFrame();
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->EndOfFrame();

    Stopwatch sx;
    // Flushing comes first because it makes the holes that compaction may then close.
    FlushDestroyed();
    CompactLists();
    profile_.destroyMs += sx.Ms();
}

void World::StillFrame(float dt) {
    // Game time stands: no physics, no per-frame step, no routines, no animation. Input, the
    // late step (cameras look around) with a zero frame time, the interface and drawing go on.
    TimeState& t = time_;
    t.shownFrame = true;
    t.unscaledDeltaTime = dt;
    t.realtime += dt;
    t.unscaledTime += dt;
    // time and frameCount are left alone, so game-time deadlines come no closer, while destruction
    // already queued is still carried out below.
    t.deltaTime = 0.0f;
    RunPendingStarts();
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->Input();
    Stopwatch sl;
    // A second round, for components that the systems' input handling has just created.
    RunPendingStarts();
    RunList(kLate);
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->AfterLateUpdate(0.0f, dt);
    profile_.lateMs += sl.Ms();
    Stopwatch sd;
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->Render();
    profile_.renderMs += sd.Ms();
    Stopwatch sx;
    FlushDestroyed();
    CompactLists();
    profile_.destroyMs += sx.Ms();
}

void World::ApplicationPause(bool paused) {
    // Goes by index because a callback may create objects or components. Inactive and disabled
    // components are told too, as long as they have been woken.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (GameObject* g = objects_[i])
            for (size_t k = 0; k < g->components_.size(); ++k)
                if (g->components_[k]->awoken_) g->components_[k]->OnApplicationPause(paused);
}

// Reaches the same components as ApplicationPause. It destroys nothing itself; that is left to the
// destructor.
void World::ApplicationQuit() {
    for (size_t i = 0; i < objects_.size(); ++i)
        if (GameObject* g = objects_[i])
            for (size_t k = 0; k < g->components_.size(); ++k)
                if (g->components_[k]->awoken_) g->components_[k]->OnApplicationQuit();
}

}  // namespace host
