// A list of records with identity: each record keeps its address while others are added or removed, so
// callers may hold one across changes of the list; copying the list copies the records, and data files
// fill it element by element.
#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Fields.h"

template <class T>
class RecordList final {
public:
    RecordList() = default;
    RecordList(const RecordList& o) { CopyFrom(o); }
    RecordList& operator=(const RecordList& o) {
        if (this != &o) CopyFrom(o);
        return *this;
    }
    RecordList(RecordList&&) noexcept = default;
    RecordList& operator=(RecordList&&) noexcept = default;

    int Count() const { return static_cast<int>(items_.size()); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    T& operator[](int i) {
        assert(i >= 0 && i < Count() && "record index outside the list");
        return *items_[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const {
        assert(i >= 0 && i < Count() && "record index outside the list");
        return *items_[static_cast<size_t>(i)];
    }
    T& Last() { return *items_.back(); }

    T& Add(T record) {
        items_.push_back(std::make_unique<T>(std::move(record)));
        return *items_.back();
    }
    void push_back(const T& record) { Add(record); }
    void RemAt(int i) {
        assert(i >= 0 && i < Count() && "record index outside the list");
        items_.erase(items_.begin() + i);
    }
    void Clear() { items_.clear(); }
    // New records are default-made; the loader fills them afterwards.
    void Resize(size_t n) {
        size_t old = items_.size();
        items_.resize(n);
        for (size_t i = old; i < n; ++i) items_[i] = std::make_unique<T>();
    }
    // Position of the record at that address, -1 when it is not in this list.
    int IndexOf(const T* record) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == record) return static_cast<int>(i);
        return -1;
    }

    template <class Item, class Base>
    class Iter {
    public:
        explicit Iter(Base it) : it_(it) {}
        Item& operator*() const { return **it_; }
        Item* operator->() const { return it_->get(); }
        Iter& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const Iter& o) const { return it_ != o.it_; }
        bool operator==(const Iter& o) const { return it_ == o.it_; }

    private:
        Base it_;
    };
    using Items = std::vector<std::unique_ptr<T>>;
    using iterator = Iter<T, typename Items::iterator>;
    using const_iterator = Iter<const T, typename Items::const_iterator>;
    iterator begin() { return iterator(items_.begin()); }
    iterator end() { return iterator(items_.end()); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

private:
    void CopyFrom(const RecordList& o) {
        items_.clear();
        items_.reserve(o.items_.size());
        for (const auto& r : o.items_) items_.push_back(std::make_unique<T>(*r));
    }
    Items items_;
};

template <class T>
struct engine::ListTraits<RecordList<T>> {
    static constexpr bool isList = true;
    using Element = T;
    static size_t Size(const RecordList<T>& c) { return c.size(); }
    static void Resize(RecordList<T>& c, size_t n) { c.Resize(n); }
    static T& At(RecordList<T>& c, size_t i) { return c[static_cast<int>(i)]; }
};
