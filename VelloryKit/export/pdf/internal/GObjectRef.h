#pragma once

#include <glib-object.h>

#include <utility>

namespace vellory::PDFRenderer {

// Owns one reference to a GObject (a pango layout, context or font map) and drops it when done.
template<typename T> class GObjectRef {
public:
    GObjectRef() = default;
    // Takes over a reference the caller owns, as pango's constructors return them.
    explicit GObjectRef(T* object)
        : object_(object)
    {
    }
    GObjectRef(const GObjectRef& other)
        : object_(other.object_)
    {
        if (object_)
            g_object_ref(object_);
    }
    GObjectRef(GObjectRef&& other) noexcept
        : object_(std::exchange(other.object_, nullptr))
    {
    }
    GObjectRef& operator=(GObjectRef other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GObjectRef()
    {
        if (object_)
            g_object_unref(object_);
    }

    T* get() const { return object_; }

private:
    T* object_ = nullptr;
};

} // namespace vellory::PDFRenderer
