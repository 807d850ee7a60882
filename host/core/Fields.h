#pragma once
// Authored fields of components and plain records: what content files fill in and what
// copying a live object carries over.
//
//     void PlayerMovement::Describe(host::TypeBuilder<PlayerMovement>& t) {
//         t.field("runSpeed", &PlayerMovement::runSpeed)        // float
//          .field("weapon", &PlayerMovement::weaponMelee)       // WeaponMelee* in the same tree
//          .field("parts", &PlayerMovement::parts);             // std::vector<Transform*>
//     }
//
// Kinds: bool, int, float, std::string, Vector2, Vector3, Quaternion, Color, enums (as int or
// by name when EnumNames<E> is specialised), GameObject*, Transform*, pointers to components,
// std::shared_ptr<A> of an asset class with `static std::shared_ptr<A> LoadAsset(std::string_view
// path)`, described plain records (a class with its own Describe), and std::vector of any of them.
// All ops work on element addresses, so the reader and the copier need no knowledge of the
// C++ types.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/TypeInfo.h"
#include "host/math/Math.h"

namespace host {

enum class FieldKind : uint8_t {
    Bool, Int, Float, String, Vector2, Vector3, Quaternion, Color, Enum,
    Object, Transform, Component, Asset, Struct,
};

// Names of an enum's values, for content that spells them out. Specialise with
//   template <> struct host::EnumNames<Army> { static const std::vector<std::pair<std::string, int>>& values(); };
template <class E>
struct EnumNames {
    static const std::vector<std::pair<std::string, int>>* get() { return nullptr; }
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    bool list = false;
    const TypeInfo* structType = nullptr;  // Struct: the record's description
    const TypeInfo* refType = nullptr;     // Component: the referenced class
    const std::vector<std::pair<std::string, int>>* enumNames = nullptr;

    // Address of the field inside `base` (the owner as its own class).
    std::function<void*(void* base)> address;
    // Lists: element count, resize, element address. Plain fields: size 1, element = field.
    size_t (*size)(void* field) = nullptr;
    void (*resize)(void* field, size_t n) = nullptr;
    void* (*element)(void* field, size_t i) = nullptr;
    // Whole-field copy between two owners of the same class (references copied as they are).
    void (*copy)(void* dstField, const void* srcField) = nullptr;

    // Element-level operations for the kinds that need them.
    void (*setEnum)(void* elem, int v) = nullptr;
    int (*getEnum)(const void* elem) = nullptr;
    // References: sets the element to `target`'s object, transform or component; false when
    // the target lacks a component of the referenced class.
    bool (*setRef)(void* elem, GameObject* target) = nullptr;
    GameObject* (*getRef)(const void* elem) = nullptr;
    bool (*loadAsset)(void* elem, std::string_view path) = nullptr;
    // Assets in two steps, for loaders that check everything before they build: fetch by path
    // (nullptr when it cannot be loaded), then store a fetched asset into an element.
    std::shared_ptr<void> (*fetchAsset)(std::string_view path) = nullptr;
    void (*setAsset)(void* elem, const std::shared_ptr<void>& asset) = nullptr;
    // Component references: whether `c` is of the referenced class (or derives from it), and
    // the element as a plain component (set only with a component that `accepts`).
    bool (*accepts)(const Component& c) = nullptr;
    Component* (*getComponent)(const void* elem) = nullptr;
    void (*setComponent)(void* elem, Component* c) = nullptr;
};

namespace detail {
template <class X>
struct IsVector : std::false_type {};
template <class X, class A>
struct IsVector<std::vector<X, A>> : std::true_type {
    using type = X;
};
template <class X>
struct IsShared : std::false_type {};
template <class X>
struct IsShared<std::shared_ptr<X>> : std::true_type {
    using element = X;
};
template <class X, class = void>
struct HasLoadAsset : std::false_type {};
template <class X>
struct HasLoadAsset<X, std::void_t<decltype(X::LoadAsset(std::string_view()))>> : std::true_type {};

template <class E>
void DescribeElement(FieldInfo& f) {
    if constexpr (std::is_same_v<E, bool>) {
        f.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<E, int>) {
        f.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<E, float>) {
        f.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<E, std::string>) {
        f.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<E, Vector2>) {
        f.kind = FieldKind::Vector2;
    } else if constexpr (std::is_same_v<E, Vector3>) {
        f.kind = FieldKind::Vector3;
    } else if constexpr (std::is_same_v<E, Quaternion>) {
        f.kind = FieldKind::Quaternion;
    } else if constexpr (std::is_same_v<E, Color>) {
        f.kind = FieldKind::Color;

    } else if constexpr (std::is_enum_v<E>) {
        f.kind = FieldKind::Enum;
        f.enumNames = EnumNames<E>::get();
        f.setEnum = [](void* e, int v) { *static_cast<E*>(e) = static_cast<E>(v); };
        f.getEnum = [](const void* e) { return static_cast<int>(*static_cast<const E*>(e)); };
    } else if constexpr (std::is_same_v<E, GameObject*>) {
        f.kind = FieldKind::Object;
        f.setRef = [](void* e, GameObject* g) {
            *static_cast<GameObject**>(e) = g;
            return true;
        };
        f.getRef = [](const void* e) { return *static_cast<GameObject* const*>(e); };
    } else if constexpr (std::is_same_v<E, Transform*>) {
        f.kind = FieldKind::Transform;
        f.setRef = [](void* e, GameObject* g) {
            *static_cast<Transform**>(e) = g ? &g->transform() : nullptr;
            return true;
        };
        f.getRef = [](const void* e) {
            Transform* t = *static_cast<Transform* const*>(e);
            return t ? &t->gameObject() : static_cast<GameObject*>(nullptr);
        };
    } else if constexpr (std::is_pointer_v<E> && std::is_base_of_v<Component, std::remove_pointer_t<E>>) {
        using C = std::remove_pointer_t<E>;
        f.kind = FieldKind::Component;
        f.refType = &TypeRegistry::Info<C>();
        f.setRef = [](void* e, GameObject* g) {
            C* c = g ? g->GetComponent<C>() : nullptr;
            *static_cast<C**>(e) = c;
            return !g || c;
        };
        f.getRef = [](const void* e) {
            C* c = *static_cast<C* const*>(e);
            return c ? &c->gameObject() : static_cast<GameObject*>(nullptr);
        };
        f.accepts = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
        f.getComponent = [](const void* e) -> Component* { return *static_cast<C* const*>(e); };
        f.setComponent = [](void* e, Component* c) { *static_cast<C**>(e) = dynamic_cast<C*>(c); };
    } else if constexpr (IsShared<E>::value) {
        using A = typename IsShared<E>::element;
        static_assert(HasLoadAsset<A>::value, "an asset field's class needs static LoadAsset(std::string_view)");
        f.kind = FieldKind::Asset;
        f.loadAsset = [](void* e, std::string_view path) {
            auto a = A::LoadAsset(path);
            *static_cast<std::shared_ptr<A>*>(e) = a;
            return static_cast<bool>(a);
        };
        f.fetchAsset = [](std::string_view path) -> std::shared_ptr<void> { return A::LoadAsset(path); };
        f.setAsset = [](void* e, const std::shared_ptr<void>& a) {
            *static_cast<std::shared_ptr<A>*>(e) = std::static_pointer_cast<A>(a);
        };
    } else if constexpr (std::is_class_v<E> && HasDescribe<E>::value) {
        f.kind = FieldKind::Struct;
        f.structType = &TypeRegistry::Info<E>();
    } else {
        static_assert(sizeof(E) == 0, "this field type cannot be authored");
    }
}
}  // namespace detail

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::field(std::string_view name, M T::*member) {
    auto f = std::make_shared<FieldInfo>();
    f->name = std::string(name);
    f->address = [member](void* base) -> void* { return &(static_cast<T*>(base)->*member); };
    using E = typename std::conditional_t<detail::IsVector<M>::value, detail::IsVector<M>,
                                          std::type_identity<M>>::type;
    if constexpr (detail::IsVector<M>::value) {
        f->list = true;
        f->size = [](void* p) { return static_cast<M*>(p)->size(); };
        f->resize = [](void* p, size_t n) { static_cast<M*>(p)->resize(n); };
        f->element = [](void* p, size_t i) -> void* { return &(*static_cast<M*>(p))[i]; };
    } else {
        f->size = [](void*) -> size_t { return 1; };
        f->resize = [](void*, size_t) {};
        f->element = [](void* p, size_t) -> void* { return p; };
    }
    f->copy = [](void* d, const void* s) { *static_cast<M*>(d) = *static_cast<const M*>(s); };
    detail::DescribeElement<E>(*f);
    for (auto& existing : info_.fields)
        if (existing->name == f->name) {
            existing = f;
            return *this;
        }
    info_.fields.push_back(std::move(f));
    return *this;
}

}  // namespace host
