#pragma once
// The component tree: a name, an owner that frees what it owns, a tag and the original's class
// name as text. Owned components are kept, and walked, in creation order.
#include <memory>
#include <string>
#include <vector>

namespace korva::ui {

class Application;

class Component {
public:
    explicit Component(Component* owner);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The original's class name ("TEdit", "TDBGrid"...). A derived class names itself, so
    // that a class-name test matches exactly that class.
    virtual std::string class_name() const { return "TComponent"; }

    const std::string& name() const { return name_; }
    // Names are unique among the components of one owner (compared without regard to case).
    void set_name(std::string name);
    long tag() const { return tag_; }
    void set_tag(long tag) { tag_ = tag; }

    Component* owner() const { return owner_; }
    const std::vector<Component*>& components() const { return owned_; }
    int component_count() const { return static_cast<int>(owned_.size()); }
    Component* find_component(const std::string& name) const;

    // The application object this component belongs to, through its owner chain.
    virtual Application* application() const;

    // Runs once the object is fully built (forms fire their create event here).
    virtual void after_construction() {}

    // Fires the destroy notifications, then deletes the component and everything it owns.
    // Use this rather than delete, so that handlers run while the whole object still exists.
    static void free(Component* c);
    // Frees every owned component, last created first.
    void destroy_components();

    // A token that expires when the component goes; for deferred calls.
    std::weak_ptr<void> alive() const { return alive_; }

protected:
    // Called by free() before the destructors run.
    virtual void before_destruction() {}
    // Told when a component it may refer to goes away.
    virtual void notification(Component* /*gone*/) {}
    void subscribe(Component* other);  // other's removal will be notified to this

private:
    void remove_owned(Component* c);
    void unsubscribe_all();

    Component* owner_ = nullptr;
    std::vector<Component*> owned_;
    std::vector<Component*> watchers_;  // notified when this goes
    std::vector<Component*> watched_;
    std::string name_;
    long tag_ = 0;
    bool destroying_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Creates a component with its constructor arguments (owner first), then completes it
// (after_construction). The owner frees it; an unowned one is freed with Component::free.
template <class T, class... Args>
T* make(Args&&... args) {
    T* c = new T(std::forward<Args>(args)...);
    c->after_construction();
    return c;
}

// Ownership for components created without an owner.
struct ComponentFreer {
    void operator()(Component* c) const { Component::free(c); }
};
template <class T>
using Owned = std::unique_ptr<T, ComponentFreer>;

}  // namespace korva::ui
