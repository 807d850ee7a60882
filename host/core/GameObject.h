#pragma once
// A scene object: a name, a tag, a layer, an active flag, a Transform and its components.
// Objects belong to the current World; Destroy is deferred to the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Transform.h"

namespace host {

class World;

class alignas(64) GameObject {
    // First, and the object starts a cache line: the transform's hot fields then fill two lines
    // (a big battle reads and writes every part's transform each frame).
    Transform transform_;

public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    int layer = 0;

    const std::string& tag() const { return tag_; }
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    int sceneId() const { return sceneId_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs creation (first time), then OnEnable, for every newly active component.
    void SetActive(bool on);
    bool destroyed() const { return destroyed_; }

    template <class T>
    T& AddComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        Attach(std::move(c), TypeRegistry::Info<T>());
        return ref;
    }
    // By type record (what content loading uses); null when the type has no factory.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // On this object or below, depth first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same into `out` (emptied first), for hot paths that keep their buffer.
    template <class T>
    void GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
        out.clear();
        Collect(*this, includeInactive, out);
    }
    // On this object or its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The lifecycle steps (LifecycleMask) that any component ever added to it overrides: the
    // physics world passes over objects with no handler for an event without visiting each part.
    uint8_t lifecycle() const { return lifecycle_; }

    // Kept when a single scene load replaces the others.
    void DontDestroyOnLoad();

    // Lookups in the current world (active objects only).
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Component;
    GameObject(World& world, std::string_view name);
    void Attach(std::unique_ptr<Component> c, const TypeInfo& type);
    template <class T>
    static void Collect(const GameObject& g, bool includeInactive, std::vector<T*>& out);

    World* world_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int sceneId_ = 0;
    int index_ = -1;  // place in the world's object list
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    uint8_t lifecycle_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
void GameObject::Collect(const GameObject& g, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !g.activeInHierarchy_) return;
    g.GetComponents(out);
    for (Transform* child : g.transform_.children()) Collect(child->gameObject(), includeInactive, out);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    Collect(*this, includeInactive, out);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace host
