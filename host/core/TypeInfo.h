#pragma once
// What the host knows about a component class: its name, how to make one, which lifecycle
// steps it takes part in, and its named operations (what delayed calls and animation events
// call by name). Content loading adds the class's fields on top of this.
//
// A component class describes itself with a static function:
//
//     static void Describe(host::TypeBuilder<PlayerMovement>& t) {
//         t.op("AnimationEvent_Reset", &PlayerMovement::AnimationEvent_Reset);
//     }
//
// and is made known by name with TypeRegistry::Register<PlayerMovement>("PlayerMovement").
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace host {

class Component;
class Collider;
class GameObject;

// The argument an animation event or a message may carry to a named operation.
struct OpArg {
    int i = 0;
    float f = 0.0f;
    std::string_view s;
};

enum LifecycleMask : uint8_t {
    kHasUpdate = 1,
    kHasFixedUpdate = 2,
    kHasLateUpdate = 4,
    kHasTriggerEnter = 8,     // overrides OnTriggerEnter
    kHasCollisionEnter = 16,  // overrides OnCollisionEnter
};

struct FieldInfo;  // see Fields.h

struct TypeInfo {
    std::string name;
    const std::type_info* cpp = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    uint8_t lifecycle = 0;
    const TypeInfo* base = nullptr;  // the described base class, when one is registered
    struct Op {
        std::string name;
        std::function<void(Component&, const OpArg&)> call;
    };
    std::vector<Op> ops;
    // Authored fields, in declaration order (see Fields.h). Plain records described the same
    // way (a pool's settings, a catalogue entry) have a TypeInfo too, without `create`.
    std::vector<std::shared_ptr<FieldInfo>> fields;
    // The address fields are relative to: the object as its own class (components only).
    void* (*self)(Component*) = nullptr;
    bool isComponent = false;
    // Memory hints for the update lists, for a class whose step reads objects it points to (a
    // unit reads its target's). The lists call it for a component a few places ahead of its
    // step, with stage 0, then 1, then 2, each time nearer: a stage may read what the stages
    // before it asked memory for, and only asks for more. It changes nothing.
    void (*prefetch)(const Component&, int stage) = nullptr;

    const FieldInfo* FindField(std::string_view fieldName) const;

    // This type's operation or the nearest described base's; null when none has it.
    const Op* FindOp(std::string_view opName) const;
};

class TypeRegistry {
public:
    // The record of T, built on first use (also for classes never registered by name).
    template <class T>
    static TypeInfo& Info();
    template <class T>
    static void Register(std::string_view name) {
        TypeInfo& t = Info<T>();
        t.name = std::string(name);
        ByName()[t.name] = &t;
    }
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();

private:
    static std::unordered_map<std::string, TypeInfo*>& ByName();
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeInfo& info() { return info_; }

    // An authored field: a value, a reference to an object, transform or component of the same
    // tree, a loaded asset, a described plain record, or a list of any of these. Defined in
    // Fields.h, which the file holding Describe includes.
    template <class M>
    TypeBuilder& field(std::string_view name, M T::*member);

    // Operations of the described base class B are found through this type too.
    template <class B>
    TypeBuilder& inherits() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = &TypeRegistry::Info<B>();
        return *this;
    }

    // The class's memory hints for the update lists (TypeInfo::prefetch).
    template <void (T::*Fn)(int) const>
    TypeBuilder& prefetch() {
        info_.prefetch = [](const Component& c, int stage) { (static_cast<const T&>(c).*Fn)(stage); };
        return *this;
    }

    TypeBuilder& op(std::string_view name, void (T::*fn)()) {
        return add(name, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
    }
    TypeBuilder& op(std::string_view name, void (T::*fn)(int)) {
        return add(name, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.i); });
    }
    TypeBuilder& op(std::string_view name, void (T::*fn)(float)) {
        return add(name, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.f); });
    }
    TypeBuilder& op(std::string_view name, void (T::*fn)(std::string_view)) {
        return add(name, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.s); });
    }

private:
    TypeBuilder& add(std::string_view name, std::function<void(Component&, const OpArg&)> f) {
        for (auto& o : info_.ops)
            if (o.name == name) {
                o.call = std::move(f);
                return *this;
            }
        info_.ops.push_back({std::string(name), std::move(f)});
        return *this;
    }
    TypeInfo& info_;
};

namespace detail {
template <class T, class = void>
struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::Describe(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};

// A class takes part in a lifecycle step when it (or a base below Component) overrides it:
// the member pointer's class is then not Component.
template <class T>
constexpr uint8_t LifecycleOf() {
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHasUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHasFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHasLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) m |= kHasTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(GameObject&)>)
        m |= kHasCollisionEnter;
    return m;
}
}  // namespace detail

template <class T>
TypeInfo& TypeRegistry::Info() {
    // Set before describing, so a class whose fields refer to itself finds its own record.
    // (Everything runs on one thread.)
    static TypeInfo* info = nullptr;
    if (info) return *info;
    info = new TypeInfo();  // lives for the program, like the class itself
    info->cpp = &typeid(T);
    info->name = typeid(T).name();
    if constexpr (std::is_base_of_v<Component, T>) {
        info->lifecycle = detail::LifecycleOf<T>();
        info->isComponent = true;
        info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info->create = [] { return std::unique_ptr<Component>(new T()); };
        }
    }
    if constexpr (detail::HasDescribe<T>::value) {
        TypeBuilder<T> b(*info);
        T::Describe(b);
    }
    return *info;
}

}  // namespace host
