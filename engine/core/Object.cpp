#include "engine/core/Object.h"

#include <array>
#include <cstdlib>
#include <mutex>

#include "engine/core/LargeBlocks.h"

namespace engine {

namespace {
uint64_t g_nextId = 1;

// Blocks carved in creation order into slots of whole cache lines, a freed slot kept for the next object
// of its size. A frame over hundreds of aircraft touches a few lines of each of thousands of objects: packed
// apart from their owned data, and on large pages where the system gives them, those lines cost fewer
// misses of the caches and of the page tables. Under the address checker objects use the general heap, so
// that a use after destroy is still caught.
template <std::size_t Unit>
class SlotHeap {
public:
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kLargest = 4096;  // bigger objects (rare) use the general heap
    static constexpr std::size_t kBlock = kLargeBlock;

    static bool Serves(std::size_t size, std::size_t align) {
        return kOwnHeaps && size <= kLargest && align <= Unit;
    }

    void* Take(std::size_t size) {
        const std::size_t units = (size + Unit - 1) / Unit;
        std::lock_guard<std::mutex> hold(lock_);
        if (Slot* s = free_[units]) {
            free_[units] = s->next;
            return s;
        }
        const std::size_t bytes = units * Unit;
        if (static_cast<std::size_t>(end_ - next_) < bytes) NewBlock();
        void* p = next_;
        next_ += bytes;
        return p;
    }

    void Give(void* p, std::size_t size) {
        const std::size_t units = (size + Unit - 1) / Unit;
        std::lock_guard<std::mutex> hold(lock_);
        auto* s = static_cast<Slot*>(p);
        s->next = free_[units];
        free_[units] = s;
    }

    // Never torn down: objects may be freed by other statics' destructors.
    static SlotHeap& Get() {
        static SlotHeap* heap = new SlotHeap;
        return *heap;
    }

private:
    struct Slot {
        Slot* next;
    };

    void NewBlock() {
        void* block = NewLargeBlock();
        if (!block) block = ::operator new(kBlock, std::align_val_t(kLine));
        next_ = static_cast<char*>(block);
        end_ = next_ + kBlock;
    }

    std::mutex lock_;
    std::array<Slot*, kLargest / Unit + 1> free_{};
    char* next_ = nullptr;
    char* end_ = nullptr;
};

using ObjectHeap = SlotHeap<64>;  // each object starts a cache line
using AnchorHeap = SlotHeap<16>;
// Transforms' anchors apart from the rest: a step reads many handles to an aircraft's moving parts, and
// theirs then share a few lines instead of one line each among their objects' component anchors. A freed
// one joins the common list: every slot is alike and none goes back to the system.
struct TransformAnchorHeap : SlotHeap<16> {
    static TransformAnchorHeap& Get() {
        static TransformAnchorHeap* heap = new TransformAnchorHeap;
        return *heap;
    }
};
}  // namespace

namespace detail {
Anchor* NewTransformAnchor(Object* transform) {
    if (!AnchorHeap::Serves(sizeof(Anchor), alignof(Anchor))) return new Anchor{transform, 1};
    return ::new (TransformAnchorHeap::Get().Take(sizeof(Anchor))) Anchor{transform, 1};
}
}  // namespace detail

void* Anchor::operator new(std::size_t size) {
    if (!AnchorHeap::Serves(size, alignof(Anchor))) return ::operator new(size);
    return AnchorHeap::Get().Take(size);
}

void Anchor::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!AnchorHeap::Serves(size, alignof(Anchor))) return ::operator delete(p);
    AnchorHeap::Get().Give(p, size);
}

void* Object::operator new(std::size_t size) {
    if (!ObjectHeap::Serves(size, alignof(std::max_align_t))) return ::operator new(size);
    return ObjectHeap::Get().Take(size);
}

void* Object::operator new(std::size_t size, std::align_val_t align) {
    if (!ObjectHeap::Serves(size, static_cast<std::size_t>(align))) return ::operator new(size, align);
    return ObjectHeap::Get().Take(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!ObjectHeap::Serves(size, alignof(std::max_align_t))) return ::operator delete(p);
    ObjectHeap::Get().Give(p, size);
}

void Object::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    if (!p) return;
    if (!ObjectHeap::Serves(size, static_cast<std::size_t>(align))) return ::operator delete(p, align);
    ObjectHeap::Get().Give(p, size);
}

Object::Object() : anchor_(new Anchor{this, 1}), id_(g_nextId++) {}

Object::~Object() {
    if (anchor_) {
        anchor_->object = nullptr;
        detail::Release(anchor_);
    }
}

void Object::DetachAnchor() {
    if (!anchor_) return;
    anchor_->object = nullptr;
    detail::Release(anchor_);
    anchor_ = nullptr;
}

}  // namespace engine
