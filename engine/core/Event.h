// Multicast callbacks. An entry is a target object and its member (or a free function); entries whose
// target was destroyed are skipped and pruned.
#pragma once
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class... Args>
class Event {
public:
    template <class T>
    void Add(T* target, void (T::*member)(Args...)) {
        auto e = std::make_shared<Entry>();
        e->target.ResetObject(target);
        e->hasTarget = true;
        e->fn = [target, member](Args... a) { (target->*member)(a...); };
        SetKey(*e, target, member);
        entries_.push_back(std::move(e));
    }
    void Add(void (*fn)(Args...)) {
        auto e = std::make_shared<Entry>();
        e->fn = fn;
        SetKey(*e, static_cast<const void*>(nullptr), fn);
        entries_.push_back(std::move(e));
    }
    // Drops the most recently added equal entry.
    template <class T>
    void Remove(T* target, void (T::*member)(Args...)) {
        Entry probe;
        SetKey(probe, target, member);
        RemoveKey(probe);
    }
    void Remove(void (*fn)(Args...)) {
        Entry probe;
        SetKey(probe, static_cast<const void*>(nullptr), fn);
        RemoveKey(probe);
    }

    // In order of addition, over a snapshot: changes made while it runs apply to the next call. Most lists
    // hold an entry or two, invoked every step: their snapshot lives on the stack.
    void Invoke(Args... args) {
        Prune();
        const size_t n = entries_.size();
        constexpr size_t kLocal = 4;
        if (n <= kLocal) {
            std::shared_ptr<Entry> local[kLocal];
            std::copy(entries_.begin(), entries_.end(), local);
            for (size_t i = 0; i < n; ++i) Call(*local[i], args...);
        } else {
            auto snapshot = entries_;
            for (auto& e : snapshot) Call(*e, args...);
        }
        Prune();
    }

    size_t count() const {
        size_t n = 0;
        for (auto& e : entries_) n += !(e->hasTarget && !e->target.object());
        return n;
    }
    bool empty() const { return count() == 0; }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }

private:
    struct Entry {
        RefBase target;
        bool hasTarget = false;
        bool removed = false;
        std::function<void(Args...)> fn;
        const void* targetKey = nullptr;
        unsigned char member[32] = {};
        size_t memberSize = 0;
    };

    static void Call(Entry& e, Args... args) {
        if (e.removed || (e.hasTarget && !e.target.object())) return;
        e.fn(args...);
    }

    template <class T, class M>
    static void SetKey(Entry& e, T* target, M member) {
        static_assert(sizeof(M) <= sizeof(Entry::member));
        e.targetKey = target;
        std::memcpy(e.member, &member, sizeof(M));
        e.memberSize = sizeof(M);
    }

    void RemoveKey(const Entry& probe) {
        for (size_t i = entries_.size(); i-- > 0;) {
            Entry& e = *entries_[i];
            if (e.targetKey == probe.targetKey && e.memberSize == probe.memberSize &&
                std::memcmp(e.member, probe.member, e.memberSize) == 0) {
                e.removed = true;
                entries_.erase(entries_.begin() + static_cast<long>(i));
                return;
            }
        }
    }

    void Prune() {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
            return e->removed || (e->hasTarget && !e->target.object());
        });
    }

    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
