// The game's growable array: storage that grows and shrinks in fixed steps, handed out without copying.
#pragma once
#include <cassert>
#include <memory>
#include <span>
#include <type_traits>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"

namespace arrayr_detail {

// Value searches compare exactly, component by component; an empty object reference never matches.
template <class T>
struct Elem {
    // Types other than references and pointers are never empty, so a search for 0 or a zero vector
    // can succeed.
    static bool IsEmpty(const T& v) {
        if constexpr (std::is_base_of_v<engine::RefBase, T>)
            return v.object() == nullptr;
        else if constexpr (std::is_pointer_v<T>)
            return v == nullptr;
        else
            return false;
    }
    // Vectors and colours are compared field by field, so a NaN component matches nothing, not
    // even itself.
    static bool Equal(const T& a, const T& b) {
        if constexpr (std::is_base_of_v<engine::RefBase, T>)
            return a.object() == b.object();
        else if constexpr (std::is_same_v<T, engine::Vector2>)
            return a.x == b.x && a.y == b.y;
        else if constexpr (std::is_same_v<T, engine::Vector3>)
            return a.x == b.x && a.y == b.y && a.z == b.z;
        else if constexpr (std::is_same_v<T, engine::Color>)
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        else
            return a == b;
    }
};

}  // namespace arrayr_detail

// Slots 0 to count_ - 1 are the elements and the rest of the block is spare. count_ must not
// exceed data_.length, since the methods index up to it unchecked. Add and Insert grow a full
// block by one step, and a removal can shrink it by one. Such a change swaps in a new block, so
// pointers, references and spans into the old one no longer refer to this array.
template <class T>
class ArrayR final {
public:
    static constexpr int DefaultIncrement = 2;
    // Chooses what RemByValue takes out: every match, the first from the front, or the first from
    // the back.
    enum class Occurence { All = 0, FirstOnly = 1, LastOnly = 2 };

    // The storage block: shared with whoever took it through GetData, replaced (not resized) on growth.
    struct Storage {
        // Shared ownership keeps an old block alive for whoever took it after the array has gone
        // on to a new one.
        std::shared_ptr<T[]> ptr;
        int length = 0;
        T* data() const { return ptr.get(); }
        int size() const { return length; }
        // Unchecked, and const covers only the handle: the elements stay writable through a const
        // Storage.
        T& operator[](int i) const { return ptr[i]; }
        // Iteration runs over the whole block, spare slots included.
        T* begin() const { return ptr.get(); }
        T* end() const { return ptr.get() + length; }
        std::span<T> span() const { return {ptr.get(), static_cast<size_t>(length)}; }
    };

    ArrayR() : ArrayR(0, DefaultIncrement) {}
    explicit ArrayR(int initialCount) : ArrayR(initialCount, DefaultIncrement) {}
    // The count means elements, not reserved room: ArrayR(4) starts with Count 4, all default
    // values, and the first Add grows the block to 6.
    ArrayR(int initialCount, int increment) {
        if (initialCount < 0) {
            Refuse("negative initial count");
            initialCount = 0;
        }
        SetIncrement(increment);
        data_ = Allocate(initialCount);
        count_ = initialCount;
    }
    ArrayR(std::span<const T> src, int increment) {
        SetIncrement(increment);
        data_ = Allocate(static_cast<int>(src.size()));
        for (int i = 0; i < data_.length; ++i) data_.ptr[i] = src[i];
        count_ = data_.length;
    }
    ArrayR(const ArrayR& o) { CopyFrom(o); }
    ArrayR& operator=(const ArrayR& o) {
        if (this != &o) CopyFrom(o);
        return *this;
    }
    ArrayR(ArrayR&&) noexcept = default;
    ArrayR& operator=(ArrayR&&) noexcept = default;

    int Count() const { return count_; }
    // The elements in use, valid until the next change of capacity.
    std::span<const T> Items() const { return {data_.ptr.get(), static_cast<size_t>(count_)}; }
    int Capacity() const { return data_.length; }
    int Increment() const { return increment_; }
    void SetIncrement(int increment) {
        if (increment < 1) {
            Refuse("step below 1");
            increment = 1;
        }
        increment_ = increment;
        // Shrinking needs more spare slots than this. It is at least the step (1 gives 1, 2 gives
        // 3, 5 gives 7), so a block cut by one step still holds all elements.
        decrement_ = increment * 3 / 2;
    }
    int Decrement() const { return decrement_; }

    // Returns a copy, or the default value when the array is empty.
    T LastElement() const { return count_ > 0 ? data_.ptr[count_ - 1] : T{}; }
    void SetLastElement(const T& v) {
        if (count_ > 0) data_.ptr[count_ - 1] = v;
    }

    // Bounded by the capacity, not by Count: spare slots are reachable. Outside the storage a write lands
    // in a scratch slot and a read gives the default value.
    T& operator[](int i) {
        if (InStorage(i)) return data_.ptr[i];
        Refuse("slot outside the storage");
        // Reached only where asserts are compiled out. The reset keeps a value written by an
        // earlier refused access from being read back.
        scratch_ = T{};
        return scratch_;
    }
    const T& operator[](int i) const {
        if (InStorage(i)) return data_.ptr[i];
        Refuse("slot outside the storage");
        scratch_ = T{};
        return scratch_;
    }

    // The element may be one of this array's own: it is copied before growth replaces the storage or
    // the insert shifts it.
    void Add(const T& element) {
        T copy = element;
        IncreaseCapacity();
        data_.ptr[count_++] = std::move(copy);
    }
    void Insert(const T& element, int index) {
        if (index < 0) {
            Refuse("negative insert index");
            return;
        }
        // An index past the end appends instead of leaving a gap: with 3 elements, index 10 lands
        // in slot 3.
        if (index >= count_) {
            Add(element);
            return;
        }
        T copy = element;
        IncreaseCapacity();
        // Runs from the back so that no element is overwritten before it has moved.
        for (int i = count_; i > index; --i) data_.ptr[i] = std::move(data_.ptr[i - 1]);
        data_.ptr[index] = std::move(copy);
        ++count_;
    }
    void RemAt(int index) {
        if (index < 0 || index >= count_) {
            Refuse("removal outside the elements");
            return;
        }
        for (int i = index; i < count_ - 1; ++i) data_.ptr[i] = std::move(data_.ptr[i + 1]);
        // The freed slot is reset so that it does not hold on to the removed value.
        data_.ptr[--count_] = T{};
        DecreaseCapacity();
    }
    // Removes elements 0..index inclusive.
    void RemUntil(int index) {
        // An index of -1 is allowed and removes nothing.
        if (index < -1 || index >= count_) {
            Refuse("removal outside the elements");
            return;
        }
        int removed = index + 1;
        // With [a b c d e] and index 1, two are removed: c, d and e move to the front, then slots
        // 3 and 4 are reset.
        for (int i = removed; i < count_; ++i) data_.ptr[i - removed] = std::move(data_.ptr[i]);
        for (int i = count_ - removed; i < count_; ++i) data_.ptr[i] = T{};
        count_ -= removed;
        DecreaseCapacity();
    }
    void RemLast(int numElements) {
        if (numElements < 0) {
            Refuse("negative removal count");
            return;
        }
        // Asking for more than there are empties the array.
        int k = numElements < count_ ? numElements : count_;
        for (int i = count_ - k; i < count_; ++i) data_.ptr[i] = T{};
        count_ -= k;
        DecreaseCapacity();
    }
    // Constant-time removal that does not keep the order.
    void ReplaceWithLast(int index, bool decreaseCapacity) {
        if (index < 0 || index >= count_) {
            Refuse("removal outside the elements");
            return;
        }
        // Removing index 1 from [a b c d] gives [a d c]. The last element needs no move, only the
        // reset below.
        if (index != count_ - 1) data_.ptr[index] = std::move(data_.ptr[count_ - 1]);
        data_.ptr[--count_] = T{};
        // With false the block is not replaced, so references into it keep pointing at this
        // array's slots.
        if (decreaseCapacity) DecreaseCapacity();
    }
    bool ReplaceWithLastByValue(const T& element) {
        // Only the first match goes, and the order of the rest may change.
        int i = FindByValue(element);
        if (i < 0) return false;
        ReplaceWithLast(i, true);
        return true;
    }
    int RemByValue(const T& element, Occurence occ) {
        using E = arrayr_detail::Elem<T>;
        if (E::IsEmpty(element)) return 0;
        if (occ == Occurence::FirstOnly) {
            for (int i = 0; i < count_; ++i)
                if (Matches(i, element)) {
                    RemAt(i);
                    return 1;
                }
            return 0;
        }
        int removed = 0;
        // Going backwards, a removal shifts only elements already looked at, so none is skipped.
        for (int i = count_ - 1; i >= 0; --i) {
            if (i >= count_ || !Matches(i, element)) continue;
            RemAt(i);
            ++removed;
            if (occ == Occurence::LastOnly) return 1;
        }
        return removed;
    }

    int FindByValue(const T& element) const {
        if (arrayr_detail::Elem<T>::IsEmpty(element)) return -1;
        for (int i = 0; i < count_; ++i)
            if (Matches(i, element)) return i;
        return -1;
    }
    // Count is read afresh at each step, so the predicate may change the array.
    template <class Pred>
    int FindByPredicate(Pred&& pred) {
        for (int i = 0; i < count_; ++i) {
            // The predicate is never handed an empty reference and need not check for one.
            if (arrayr_detail::Elem<T>::IsEmpty(data_.ptr[i])) continue;
            if (pred(data_.ptr[i])) return i;
        }
        return -1;
    }

    // Neighbours wrap around: with 5 elements the one before 0 is 4, and the one after 4 is 0. In
    // an empty array index 0 gives -1.
    int GetPrevIndex(int index) const { return index == 0 ? count_ - 1 : index - 1; }
    int GetNextIndex(int index) const { return index + 1 == count_ ? 0 : index + 1; }

    // The old values stay in their slots until something overwrites them.
    void ClearCount() { count_ = 0; }
    void Clear(bool resize, bool zeroAll) {
        // Brings the block to exactly one step, whether it was larger or smaller; the slots that
        // survive keep their values unless zeroAll is set.
        if (resize) ResizeStorage(increment_);
        if (zeroAll) ZeroAll(false);
        count_ = 0;
    }
    void Clear(int resizeIfCountBiggerThan, bool zeroAll) {
        // The limit itself does not count as bigger: 10 elements with a limit of 10 keep their
        // block.
        Clear(count_ > resizeIfCountBiggerThan, zeroAll);
    }
    void ZeroAll(bool onlyUpToCount) {
        int n = onlyUpToCount ? count_ : data_.length;
        for (int i = 0; i < n; ++i) data_.ptr[i] = T{};
    }
    void TrimCapacity() { ResizeStorage(count_); }
    // No slot is reset: a larger count shows whatever the storage held there.
    void ResetCount(int newCount) {
        if (newCount < 0) {
            Refuse("negative count");
            return;
        }
        // The block becomes exactly newCount long, even if it was longer: count 2, capacity 8 and
        // a new count of 5 leave 5 slots. A lower count leaves the block alone.
        if (newCount > count_) ResizeStorage(newCount);
        count_ = newCount;
    }
    void Resize(int newCount) {
        if (newCount < 0) {
            Refuse("negative count");
            return;
        }
        for (int i = newCount; i < count_; ++i) data_.ptr[i] = T{};
        count_ = newCount;
        // Capacity ends up equal to Count, so the next Add has to grow the block.
        ResizeStorage(newCount);
    }

    // The storage itself; its length is Capacity, which equals Count only after trimming.
    Storage GetData(bool trim) {
        // Trimming comes first because it may replace the block; the caller then shares the one
        // the array goes on using.
        if (trim) TrimCapacity();
        return data_;
    }
    Storage GetDataCopy() const {
        // Sized by Count, so the copy has no spare slots and its length can serve as the element
        // count.
        Storage s = Allocate(count_);
        for (int i = 0; i < count_; ++i) s.ptr[i] = data_.ptr[i];
        return s;
    }
    // Shares the caller's block unless asCopy.
    void SetData(const Storage& src, bool asCopy) {
        if (asCopy) {
            data_ = Allocate(src.length);
            for (int i = 0; i < src.length; ++i) data_.ptr[i] = src.ptr[i];
        } else {
            // From here writes on either side are seen by the other, until a change of capacity
            // gives this array a block of its own.
            data_ = src;
        }
        // Every slot of the source counts as an element, so spare slots of an untrimmed block
        // become elements too.
        count_ = src.length;
    }
    void SetData(std::span<const T> src) {
        data_ = Allocate(static_cast<int>(src.size()));
        for (int i = 0; i < data_.length; ++i) data_.ptr[i] = src[i];
        count_ = data_.length;
    }

    // The last `size` elements move to the front: [a b c d e], 2 -> [d e a b c].
    void MoveChunkToBegining(int size) {
        if (size < 0 || size > count_) {
            Refuse("chunk larger than the elements");
            return;
        }
        // Makes room for the chunk behind the elements; the block is set to exactly this length,
        // which may also shorten it.
        ResizeStorage(count_ + size);
        // For [a b c d e] and 2 the elements first move to slots 2 to 6; d and e, now in 5 and 6,
        // then go to slots 0 and 1. Running backwards avoids overwriting.
        for (int i = count_ - 1; i >= 0; --i) data_.ptr[i + size] = std::move(data_.ptr[i]);
        for (int i = 0; i < size; ++i) data_.ptr[i] = std::move(data_.ptr[count_ + i]);
        for (int i = count_; i < count_ + size; ++i) data_.ptr[i] = T{};
        DecreaseCapacity();
    }
    // The first `size` elements move to the end: [a b c d e], 2 -> [c d e a b].
    void MoveChunkToEnd(int size) {
        if (size < 0 || size > count_) {
            Refuse("chunk larger than the elements");
            return;
        }
        ResizeStorage(count_ + size);
        // For [a b c d e] and 2, a and b are parked in slots 5 and 6. Moving everything down by 2
        // then closes the front and brings them in as the last elements.
        for (int i = 0; i < size; ++i) data_.ptr[count_ + i] = std::move(data_.ptr[i]);
        for (int i = 0; i < count_; ++i) data_.ptr[i] = std::move(data_.ptr[i + size]);
        for (int i = count_; i < count_ + size; ++i) data_.ptr[i] = T{};
        DecreaseCapacity();
    }

    // Walks positions 0, 1, ... while the position is below Count as read at that step; nothing guards
    // against changes, and the first failed step ends it for good.
    class Enumerator {
    public:
        explicit Enumerator(ArrayR* a) : array_(a) {}
        // Has to be called once before Current gives an element, since the position starts at -1.
        bool MoveNext() {
            if (done_) return false;
            ++pos_;
            if (pos_ < array_->count_) {
                // Current holds a copy, so it stays valid when the array changes or replaces its
                // block.
                current_ = array_->data_.ptr[pos_];
                return true;
            }
            done_ = true;
            current_ = T{};
            return false;
        }
        const T& Current() const { return current_; }

    private:
        ArrayR* array_;
        int pos_ = -1;
        bool done_ = false;
        T current_{};
    };
    Enumerator GetEnumerator() { return Enumerator(this); }

    // Range-for over the same rule.
    struct EndTag {};
    class Iterator {
    public:
        Iterator(ArrayR* a, int p) : array_(a), pos_(p) {}
        // The block is looked up at each access, so the loop carries on in the new one after
        // growth.
        T& operator*() const { return array_->data_.ptr[pos_]; }
        Iterator& operator++() {
            // Removing the current element with RemAt inside the loop makes this step pass over
            // the one that took its place.
            ++pos_;
            return *this;
        }
        bool operator!=(EndTag) const { return pos_ < array_->count_; }

    private:
        ArrayR* array_;
        int pos_;
    };
    Iterator begin() { return Iterator(this, 0); }
    EndTag end() { return {}; }

private:
    static Storage Allocate(int n) {
        Storage s;
        s.length = n;
        // The trailing parentheses value-initialise the slots, so numbers and pointers start at
        // zero. A length of 0 allocates nothing and leaves the pointer null.
        if (n > 0) s.ptr = std::shared_ptr<T[]>(new T[static_cast<size_t>(n)]());
        return s;
    }
    void CopyFrom(const ArrayR& o) {
        // The copy gets its own block of the same capacity, spare slots included, so writing a
        // slot in one array does not change the other.
        data_ = Allocate(o.data_.length);
        for (int i = 0; i < o.data_.length; ++i) data_.ptr[i] = o.data_.ptr[i];
        count_ = o.count_;
        increment_ = o.increment_;
        decrement_ = o.decrement_;
    }
    // A new block; the first min(old, new) slots keep their values.
    void ResizeStorage(int n) {
        // An unchanged length keeps the block, and with it the sharing with anyone who holds it.
        if (n == data_.length) return;
        Storage s = Allocate(n);
        int keep = n < data_.length ? n : data_.length;
        for (int i = 0; i < keep; ++i) s.ptr[i] = std::move(data_.ptr[i]);
        data_ = std::move(s);
    }
    void IncreaseCapacity() {
        // Grows only when full: 4 elements in 4 slots with step 2 give 6 slots.
        if (count_ == data_.length) ResizeStorage(count_ + increment_);
    }
    void DecreaseCapacity() {
        // With step 2, 4 elements in 8 slots leave 4 spare, more than 3, so the block drops to 6.
        // One step per call, however many slots are free.
        if (data_.length - count_ > decrement_) ResizeStorage(data_.length - increment_);
    }
    bool InStorage(int i) const { return i >= 0 && i < data_.length; }
    bool Matches(int i, const T& v) const {
        using E = arrayr_detail::Elem<T>;
        // Checking the slot first keeps a reference that has become empty from matching.
        return !E::IsEmpty(data_.ptr[i]) && E::Equal(data_.ptr[i], v);
    }
    static void Refuse(const char* what) {
        // Logged before the assert, so the reason is recorded even where the assert stops the
        // program.
        engine::Log::Debug("ArrayR: {} refused", what);
        assert(!"ArrayR access outside its limits");
    }

    Storage data_;
    int count_ = 0;
    int increment_ = DefaultIncrement;
    int decrement_ = DefaultIncrement * 3 / 2;
    // Mutable because the const operator[] has to reset it and return it as well.
    mutable T scratch_{};
};

// Data files fill an ArrayR element by element.
template <class T>
struct engine::ListTraits<ArrayR<T>> {
    static constexpr bool isList = true;
    using Element = T;
    static size_t Size(const ArrayR<T>& c) { return static_cast<size_t>(c.Count()); }
    // Sets the count together with the block, so At can then reach every index below n.
    static void Resize(ArrayR<T>& c, size_t n) { c.Resize(static_cast<int>(n)); }
    static T& At(ArrayR<T>& c, size_t i) { return c[static_cast<int>(i)]; }
};
