#pragma once
// Listener lists of interface controls (a button's click, a toggle's new value). Listeners
// added in code run first, in the order added; then the authored calls, each of which calls
// a named operation on every component of its target object that has one.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/TypeInfo.h"

namespace host {

// One authored call: `method` on the components of `target`.
struct PersistentCall {
    GameObject* target = nullptr;
    std::string method;
    static void Describe(TypeBuilder<PersistentCall>& b);
    void Invoke(const OpArg& arg) const;
};

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        // A listener may add listeners while running: walk by index over the list as it was.
        size_t n = listeners_.size();
        for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
            Listener l = listeners_[i];  // a copy: the list may change under the call
            l(args...);
        }
        OpArg arg = MakeArg(args...);
        for (const PersistentCall& c : calls) c.Invoke(arg);
    }

    // Authored calls (content fills these in).
    std::vector<PersistentCall> calls;
    static void Describe(TypeBuilder<UiEvent>& b) { b.field("calls", &UiEvent::calls); }

private:
    static OpArg MakeArg() { return {}; }
    static OpArg MakeArg(bool b) { return OpArg{b ? 1 : 0, b ? 1.0f : 0.0f, {}}; }
    static OpArg MakeArg(float f) { return OpArg{static_cast<int>(f), f, {}}; }
    static OpArg MakeArg(const std::string& s) { return OpArg{0, 0.0f, s}; }
    template <class X>
    static OpArg MakeArg(const X&) { return {}; }
    std::vector<Listener> listeners_;
};

}  // namespace host
