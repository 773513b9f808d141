// Hooks: the places where the program's logic reaches a window or a service
// that only the running application provides (the toolbox, the title bar, a
// dialog). The logic calls a hook as it is: a hook that is not set does
// nothing and answers a value-initialised result (false, 0, nullptr), which
// keeps the logic testable without windows; the running application
// registers every hook once, when it starts. Where the logic reaches one
// window for several operations, the window implements an interface of the
// logic and is set once as an InterfaceHook.
//
// So that a hook left unset cannot go unnoticed, every hook carries its name
// and knows how often it was registered, and the live hooks are listed here:
// start-up and its tests ask for the hooks that are unset or registered twice.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace taleron {

// A hook that the running application may leave unset: the logic then does
// what the hook's comment says instead.
enum class HookUse { Required, Optional };

class HookBase {
public:
    const char* Name() const { return name_; }
    bool IsOptional() const { return use_ == HookUse::Optional; }
    // How often a function was assigned since the hook was made or cleared.
    int Registrations() const { return registrations_; }
    virtual bool IsSet() const = 0;
    // Unset, and the registrations counted from 0 again.
    virtual void Clear() = 0;

protected:
    HookBase(const char* name, HookUse use);
    HookBase(const HookBase& other);
    ~HookBase();
    HookBase& operator=(const HookBase&) = delete;

    int registrations_ = 0;

private:
    friend std::vector<HookBase*> LiveHooks();
    const char* name_;
    HookUse use_;
    HookBase* prev_ = nullptr;
    HookBase* next_ = nullptr;
};

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> final : public HookBase {
public:
    using Function = std::function<R(Args...)>;

    explicit Hook(const char* name, HookUse use = HookUse::Required) : HookBase(name, use) {}
    Hook(const Hook& other) : HookBase(other), fn_(other.fn_) {}
    // Copying a whole table (a test restoring a saved one) keeps the counts.
    Hook& operator=(const Hook& other) {
        fn_ = other.fn_;
        registrations_ = other.registrations_;
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Hook> &&
                                                !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
    Hook& operator=(F&& f) {
        fn_ = std::forward<F>(f);
        if (fn_) ++registrations_;
        return *this;
    }
    // A window that goes away takes its hook with it; this is no registration.
    Hook& operator=(std::nullptr_t) {
        fn_ = nullptr;
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    R operator()(Args... args) const {
        if (!fn_) return R();
        return fn_(std::forward<Args>(args)...);
    }

    bool IsSet() const override { return static_cast<bool>(fn_); }
    void Clear() override {
        fn_ = nullptr;
        registrations_ = 0;
    }

private:
    Function fn_;
};

// An object of the running application that the logic reaches through an
// interface of its own (Interface, whose operations do nothing unless a
// window overrides them), set once at start-up and checked with the hooks.
// While it is not set, a plain Interface stands in, so the calls do nothing.
template <class Interface>
class InterfaceHook final : public HookBase {
public:
    explicit InterfaceHook(const char* name) : HookBase(name, HookUse::Required) {}
    InterfaceHook(const InterfaceHook&) = delete;

    // Sets the object; nullptr (an object that goes away) unsets it and is no registration.
    void Set(Interface* object) {
        object_ = object;
        if (object_) ++registrations_;
    }
    Interface& Get() const {
        static Interface standIn;
        return object_ ? *object_ : standIn;
    }
    bool Is(const Interface* object) const { return object_ == object; }

    bool IsSet() const override { return object_ != nullptr; }
    void Clear() override {
        object_ = nullptr;
        registrations_ = 0;
    }

private:
    Interface* object_ = nullptr;
};

// Every hook that exists now, in no particular order.
std::vector<HookBase*> LiveHooks();
// The names of the live required hooks that are not set.
std::vector<std::string> UnsetHooks();
// The names of the live hooks that were registered more than once.
std::vector<std::string> HooksRegisteredTwice();
// Every live hook unset, its registrations counted from 0 again.
void ClearAllHooks();

}  // namespace taleron
