#pragma once
// An owning holder for one GLib reference kept as a class member, so that
// the member gives its reference back by itself and no destructor lists
// unrefs. Move-only: a copy would have to take a reference of its own,
// which is better said at the call site with glib_ref().
//
//   GlibPtr<GCancellable> cancellable_ = glib_adopt(g_cancellable_new());
//   GlibPtr<GDBusConnection> bus_ = glib_ref(borrowed_bus);

#include <glib-object.h>

#include <utility>

namespace quorix {

// How a reference of T is taken and given back. GObject and everything
// derived from it by default; other types specialise it. A specialisation
// for a type that is copied rather than counted (GdkEvent) may leave out
// `ref`, and is then adopted only.
template <typename T>
struct GlibRefTraits {
  static T* ref(T* object) { return static_cast<T*>(g_object_ref(object)); }
  static void unref(T* object) { g_object_unref(object); }
};

template <>
struct GlibRefTraits<GVariant> {
  static GVariant* ref(GVariant* value) { return g_variant_ref(value); }
  static void unref(GVariant* value) { g_variant_unref(value); }
};

template <typename T>
class GlibPtr {
 public:
  GlibPtr() = default;
  GlibPtr(GlibPtr&& other) noexcept : object_(other.release()) {}
  GlibPtr& operator=(GlibPtr&& other) noexcept {
    reset(other.release());
    return *this;
  }
  GlibPtr(const GlibPtr&) = delete;
  GlibPtr& operator=(const GlibPtr&) = delete;
  ~GlibPtr() { reset(); }

  // Takes over a reference the caller owns: the result of a *_new() or
  // *_finish() call. A floating GVariant must be sunk first.
  static GlibPtr adopt(T* object) {
    GlibPtr held;
    held.object_ = object;
    return held;
  }
  // Takes a reference of its own; the caller keeps theirs.
  static GlibPtr ref(T* object) { return adopt(object ? GlibRefTraits<T>::ref(object) : nullptr); }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Hands the reference to the caller, who must give it back.
  [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }
  // Gives the held reference back and takes over `adopted`, if any.
  void reset(T* adopted = nullptr) {
    if (T* old = std::exchange(object_, adopted)) GlibRefTraits<T>::unref(old);
  }

 private:
  T* object_ = nullptr;
};

template <typename T>
GlibPtr<T> glib_adopt(T* object) {
  return GlibPtr<T>::adopt(object);
}

template <typename T>
GlibPtr<T> glib_ref(T* object) {
  return GlibPtr<T>::ref(object);
}

}  // namespace quorix
