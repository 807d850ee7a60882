/*
 * A scene object passes its tag, active-flag and attach calls to the World it was made in. The
 * static lookups ask World::Current() instead. Adding a component by type record makes the
 * instance here, then takes the same Attach path.
 */
#include "host/core/GameObject.h"

#include "host/core/Log.h"
#include "host/core/World.h"

namespace host {

GameObject::GameObject(World& world, std::string_view n) : name(n), world_(&world) {
    transform_.gameObject_ = this;
}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string_view tag) { world_->SetTag(*this, tag); }
void GameObject::SetActive(bool on) { world_->SetActive(*this, on); }

void GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo& type) { world_->Attach(*this, std::move(c), type); }

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Line("Cannot add component " + type.name + " to \"" + name + "\": it cannot be made by name");
        return nullptr;
    }
    std::unique_ptr<Component> c = type.create();
    // Taken before the move, since Attach takes over ownership and leaves `c` empty.
    Component* raw = c.get();
    Attach(std::move(c), type);
    return raw;
}

void GameObject::DontDestroyOnLoad() {
    Transform* root = &transform_.root();
    // Starting from the root marks the whole tree, so a call on a child also keeps its parents and
    // siblings.
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject_->sceneId_ = World::kKeptSceneId;
        for (Transform* c : t->children_) stack.push_back(c);
    }
}

GameObject* GameObject::Find(std::string_view n) { return World::Current().Find(n); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return World::Current().FindGameObjectsWithTag(tag);
}

}  // namespace host
