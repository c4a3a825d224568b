/*
 * Maintains two sets of raw pointers: the owner tree, which decides who deletes whom, and the
 * watcher links, which tell a component that another one is going. free() marks the component,
 * runs before_destruction while the whole object exists, then deletes it. The destructor frees
 * what it owns, notifies its watchers, and unlinks itself from both sets last.
 */
#include "platform/ui/component.h"

#include <algorithm>

#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::ui {

Component::Component(Component* owner) : owner_(owner) {
    if (owner_) owner_->owned_.push_back(this);
}

Component::~Component() {
    destroying_ = true;
    alive_.reset();
    destroy_components();
    // Walks a copy, so a notification that alters the list cannot upset the loop.
    for (Component* w : std::vector<Component*>(watchers_)) {
        w->notification(this);
        auto& v = w->watched_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    unsubscribe_all();
    if (owner_) owner_->remove_owned(this);
}

void Component::free(Component* c) {
    if (!c || c->destroying_) return;
    c->destroying_ = true;
    c->before_destruction();
    delete c;
}

void Component::destroy_components() {
    while (!owned_.empty()) {
        Component* c = owned_.back();
        // A marked entry is already being freed further up the call stack. free() would return at
        // once for it and the loop would never end, so it is only dropped.
        if (c->destroying_) {
            owned_.pop_back();
            continue;
        }
        free(c);
    }
}

void Component::remove_owned(Component* c) {
    owned_.erase(std::remove(owned_.begin(), owned_.end(), c), owned_.end());
}

void Component::set_name(std::string name) {
    // A change of case alone skips the duplicate check, which would otherwise find this component
    // itself.
    if (core::iequals(name, name_)) {
        name_ = std::move(name);
        return;
    }
    if (owner_ && !name.empty() && owner_->find_component(name))
        throw core::Error("A component named " + name + " already exists");
    name_ = std::move(name);
}

Component* Component::find_component(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Component* c : owned_)
        if (core::iequals(c->name_, name)) return c;
    return nullptr;
}

Application* Component::application() const {
    return owner_ ? owner_->application() : nullptr;
}

void Component::subscribe(Component* other) {
    if (!other || other == this) return;
    if (std::find(watched_.begin(), watched_.end(), other) != watched_.end()) return;
    watched_.push_back(other);
    other->watchers_.push_back(this);
}

void Component::unsubscribe_all() {
    for (Component* o : watched_) {
        auto& v = o->watchers_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    watched_.clear();
}

}  // namespace korva::ui
