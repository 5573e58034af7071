#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellory {

// Whether a CowList of T shares each element on its own (see CowList). A record type whose lists
// are the levels of a path that every edit walks down says so by specialising this.
template<class T> struct SharesElementsIndividually : std::false_type {
};

namespace detail {

// A reference count seen as 1 with a relaxed load: an owner on another thread that let go of the
// storage must have finished reading it before we write.
template<class Pointer> bool ownsAlone(const Pointer& pointer)
{
    if (pointer.use_count() != 1)
        return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

// The elements side by side in one shared vector: the first change through a copy copies them all.
template<class T> class FlatList {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    FlatList() = default;
    FlatList(std::initializer_list<T> items)
    {
        if (items.size() != 0)
            storage_ = std::make_shared<std::vector<T>>(items);
    }
    FlatList(std::vector<T> items)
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
        else if (!ownsAlone(storage_))
            storage_ = std::make_shared<std::vector<T>>(*storage_);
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
    bool sharesStorageWith(const FlatList& other) const { return storage_ == other.storage_; }

    friend bool operator==(const FlatList& a, const FlatList& b)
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

// Each element in a node of its own, the list a shared vector of the nodes: a change through a copy
// copies the vector of pointers and only the nodes it changes, so an edit deep in a tree copies the
// path to it and shares every sibling on the way.
template<class T> class NodeList {
    using Node = std::shared_ptr<T>;

public:
    using value_type = T;
    using size_type = std::size_t;

    template<class Value, class At> class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        explicit Iterator(At at)
            : at_(at)
        {
        }
        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type n) const { return *at_[n]; }
        Iterator& operator++()
        {
            ++at_;
            return *this;
        }
        Iterator operator++(int)
        {
            auto was = *this;
            ++at_;
            return was;
        }
        Iterator& operator--()
        {
            --at_;
            return *this;
        }
        Iterator operator--(int)
        {
            auto was = *this;
            --at_;
            return was;
        }
        Iterator& operator+=(difference_type n)
        {
            at_ += n;
            return *this;
        }
        Iterator& operator-=(difference_type n)
        {
            at_ -= n;
            return *this;
        }
        friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
        friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
        friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.at_ - b.at_; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.at_ <=> b.at_; }

    private:
        At at_ {};
    };
    using iterator = Iterator<T, Node*>;
    using const_iterator = Iterator<const T, const Node*>;

    NodeList() = default;
    NodeList(std::initializer_list<T> items)
        : NodeList(std::vector<T>(items))
    {
    }
    NodeList(std::vector<T> items)
    {
        if (items.empty())
            return;
        auto nodes = std::make_shared<std::vector<Node>>();
        nodes->reserve(items.size());
        for (auto& item : items)
            nodes->push_back(std::make_shared<T>(std::move(item)));
        storage_ = std::move(nodes);
    }

    size_type size() const { return storage_ ? storage_->size() : 0; }
    bool empty() const { return size() == 0; }

    const_iterator begin() const { return const_iterator(storage_ ? storage_->data() : nullptr); }
    const_iterator end() const { return begin() + static_cast<std::ptrdiff_t>(size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const T& operator[](size_type index) const { return *(*storage_)[index]; }
    const T& front() const { return *storage_->front(); }
    const T& back() const { return *storage_->back(); }

    // The non-const accessors make the vector this list's own and the element (or, for the
    // iterators, every element) too.
    T& operator[](size_type index) { return ownNode(ownNodes()[index]); }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[size() - 1]; }
    iterator begin()
    {
        auto& nodes = ownNodes();
        for (auto& node : nodes)
            ownNode(node);
        return iterator(nodes.data());
    }
    iterator end() { return begin() + static_cast<std::ptrdiff_t>(size()); }

    // Every element of this list's own, for a walk that changes them in place.
    struct MutableRange {
        iterator first;
        iterator last;
        iterator begin() const { return first; }
        iterator end() const { return last; }
    };
    MutableRange mutableItems()
    {
        auto first = begin();
        return {first, first + static_cast<std::ptrdiff_t>(size())};
    }

    void push_back(T item) { ownNodes().push_back(std::make_shared<T>(std::move(item))); }
    template<class... Args> T& emplace_back(Args&&... args)
    {
        return *ownNodes().emplace_back(std::make_shared<T>(std::forward<Args>(args)...));
    }
    void insert(size_type index, T item)
    {
        auto& nodes = ownNodes();
        nodes.insert(
            nodes.begin() + static_cast<std::ptrdiff_t>(index), std::make_shared<T>(std::move(item)));
    }
    void erase(size_type index)
    {
        auto& nodes = ownNodes();
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void erase(size_type first, size_type last)
    {
        auto& nodes = ownNodes();
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(first),
            nodes.begin() + static_cast<std::ptrdiff_t>(last));
    }
    void pop_back() { ownNodes().pop_back(); }
    void clear() { storage_.reset(); }

    bool sharesStorageWith(const NodeList& other) const { return storage_ == other.storage_; }
    // True when the elements at the indexes are the very same node, so equal without looking.
    bool sharesElementWith(size_type index, const NodeList& other, size_type otherIndex) const
    {
        return (*storage_)[index] == (*other.storage_)[otherIndex];
    }

    friend bool operator==(const NodeList& a, const NodeList& b)
    {
        if (a.sharesStorageWith(b))
            return true;
        if (a.size() != b.size())
            return false;
        for (size_type i = 0; i < a.size(); ++i)
            if (!a.sharesElementWith(i, b, i) && !(a[i] == b[i]))
                return false;
        return true;
    }

private:
    std::vector<Node>& ownNodes()
    {
        if (!storage_)
            storage_ = std::make_shared<std::vector<Node>>();
        else if (!ownsAlone(storage_))
            storage_ = std::make_shared<std::vector<Node>>(*storage_);
        return *storage_;
    }
    static T& ownNode(Node& node)
    {
        if (!ownsAlone(node))
            node = std::make_shared<T>(std::as_const(*node));
        return *node;
    }

    std::shared_ptr<std::vector<Node>> storage_;
};

} // namespace detail

// A list with value semantics whose copies share one storage until one of them is changed.
//
// The store copies a whole project on every edit and keeps old copies as undo steps, so the big
// lists of the tree (sections, blocks, comments, suggestions, entries) must copy in constant time.
// Reading never copies; the first change through a copy that shares its storage copies the
// elements (not their own lists, which stay shared), or, for a type that shares its elements
// individually (the sections), only the pointers to them and the one element changed. Equality
// answers at once for shared storage.
//
// Like every implicitly shared container, a reference obtained through a non-const accessor is
// valid only until the list is next copied or changed: take it, change through it, let it go.
template<class T>
class CowList : public std::conditional_t<SharesElementsIndividually<T>::value, detail::NodeList<T>,
                    detail::FlatList<T>> {
    using Base
        = std::conditional_t<SharesElementsIndividually<T>::value, detail::NodeList<T>, detail::FlatList<T>>;

public:
    using Base::Base;
    CowList() = default;
    CowList(std::initializer_list<T> items)
        : Base(items)
    {
    }
    CowList(std::vector<T> items)
        : Base(std::move(items))
    {
    }

    bool sharesStorageWith(const CowList& other) const { return Base::sharesStorageWith(other); }
    friend bool operator==(const CowList& a, const CowList& b)
    {
        return static_cast<const Base&>(a) == static_cast<const Base&>(b);
    }
};

} // namespace vellory
