#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vellory {

// A list with value semantics whose copies share one storage until one of them is changed.
//
// The store copies a whole project on every edit and keeps old copies as undo steps, so the big
// lists of the tree (sections, blocks, comments, suggestions, entries) must copy in constant time.
// Reading never copies; the first change through a copy that shares its storage copies the
// elements (not their own lists, which stay shared). Equality answers at once for shared storage.
//
// Like every implicitly shared container, a reference obtained through a non-const accessor is
// valid only until the list is next copied or changed: take it, change through it, let it go.
template<class T> class CowList {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    CowList() = default;
    CowList(std::initializer_list<T> items)
    {
        if (items.size() != 0)
            storage_ = std::make_shared<std::vector<T>>(items);
    }
    CowList(std::vector<T> items)
    {
        if (!items.empty())
            storage_ = std::make_shared<std::vector<T>>(std::move(items));
    }

    size_type size() const { return storage_ ? storage_->size() : 0; }
    bool empty() const { return size() == 0; }

    const T* begin() const { return storage_ ? storage_->data() : nullptr; }
    const T* end() const { return begin() + size(); }
    const T* cbegin() const { return begin(); }
    const T* cend() const { return end(); }
    const T& operator[](size_type index) const { return (*storage_)[index]; }
    const T& front() const { return storage_->front(); }
    const T& back() const { return storage_->back(); }

    // A read-only view as a vector, for code that takes one.
    const std::vector<T>& items() const { return storage_ ? *storage_ : emptyItems(); }

    // The non-const accessors below make the storage this list's own first.
    T* begin() { return mutableItems().data(); }
    T* end() { return begin() + size(); }
    T& operator[](size_type index) { return mutableItems()[index]; }
    T& front() { return mutableItems().front(); }
    T& back() { return mutableItems().back(); }

    // The storage as a vector of this list's own, for edits the members below do not cover.
    std::vector<T>& mutableItems()
    {
        if (!storage_)
            storage_ = std::make_shared<std::vector<T>>();
        else if (storage_.use_count() != 1)
            storage_ = std::make_shared<std::vector<T>>(*storage_);
        else
            // The count was seen as 1 with a relaxed load; an owner on another thread that let
            // go of the storage must have finished reading it before we write.
            std::atomic_thread_fence(std::memory_order_acquire);
        return *storage_;
    }

    void push_back(T item) { mutableItems().push_back(std::move(item)); }
    template<class... Args> T& emplace_back(Args&&... args)
    {
        return mutableItems().emplace_back(std::forward<Args>(args)...);
    }
    void insert(size_type index, T item)
    {
        auto& items = mutableItems();
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    }
    void erase(size_type index)
    {
        auto& items = mutableItems();
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void erase(size_type first, size_type last)
    {
        auto& items = mutableItems();
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(first),
            items.begin() + static_cast<std::ptrdiff_t>(last));
    }
    void pop_back() { mutableItems().pop_back(); }
    void clear() { storage_.reset(); }

    // True when both lists read the very same storage, so they are equal without looking.
    bool sharesStorageWith(const CowList& other) const { return storage_ == other.storage_; }

    friend bool operator==(const CowList& a, const CowList& b)
    {
        if (a.sharesStorageWith(b))
            return true;
        if (a.size() != b.size())
            return false;
        for (size_type i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }

private:
    static const std::vector<T>& emptyItems()
    {
        static const std::vector<T> empty;
        return empty;
    }

    std::shared_ptr<std::vector<T>> storage_;
};

} // namespace vellory
