#include "base/Hook.h"

#include <algorithm>

namespace taleron {
namespace {

// The live hooks as a list through the hooks themselves: a hook links itself
// in when it is made and out when it goes, so the list never holds a hook
// that no longer exists.
HookBase*& Head() {
    static HookBase* head = nullptr;
    return head;
}

}  // namespace

HookBase::HookBase(const char* name, HookUse use) : name_(name), use_(use) {
    next_ = Head();
    if (next_) next_->prev_ = this;
    Head() = this;
}

HookBase::HookBase(const HookBase& other) : HookBase(other.name_, other.use_) {
    registrations_ = other.registrations_;
}

HookBase::~HookBase() {
    if (prev_) prev_->next_ = next_;
    else Head() = next_;
    if (next_) next_->prev_ = prev_;
}

std::vector<HookBase*> LiveHooks() {
    std::vector<HookBase*> hooks;
    for (HookBase* h = Head(); h; h = h->next_) hooks.push_back(h);
    return hooks;
}

std::vector<std::string> UnsetHooks() {
    std::vector<std::string> names;
    for (HookBase* h : LiveHooks())
        if (!h->IsOptional() && !h->IsSet()) names.emplace_back(h->Name());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> HooksRegisteredTwice() {
    std::vector<std::string> names;
    for (HookBase* h : LiveHooks())
        if (h->Registrations() > 1) names.emplace_back(h->Name());
    std::sort(names.begin(), names.end());
    return names;
}

void ClearAllHooks() {
    for (HookBase* h : LiveHooks()) h->Clear();
}

}  // namespace taleron
