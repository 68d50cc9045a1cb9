#pragma once
// C++ callables handed to GLib's C callbacks. The callable moves to the heap
// (a box), the box's address becomes the callback's user_data, and a
// trampoline of the C signature, user_data last, calls it. The callable's own
// parameters give that signature, so a lambda that does not fit the C
// callback type fails to compile. Who frees the box follows from how GLib
// calls back:
//
//   glib_callback       any number of times, or never (an idle source, a bus
//                       subscription): GLib frees the box through `destroy`
//                       when the source or subscription goes.
//   glib_callback_once  exactly once (a GAsyncReadyCallback, called even when
//                       the operation is cancelled): the trampoline frees the
//                       box after the call; there is no destroy notify.
//   connect_callback    a signal handler: the box goes with the handler.
//   keep_with_object    state that callbacks share: it goes with the object.
//
// Hand `function`, `data` and `destroy` to GLib in the statement that makes
// them: until then the box belongs to nobody.

#include <glib-object.h>

#include <memory>
#include <utility>

namespace quorix {

namespace glib_callback_detail {

template <typename T>
void delete_box(gpointer data) {
  delete static_cast<T*>(data);
}

template <typename F, typename R, typename... Args>
struct TrampolineFor {
  using Function = R (*)(Args..., gpointer);
  static R call(Args... args, gpointer data) { return (*static_cast<F*>(data))(args...); }
  static R call_once(Args... args, gpointer data) {
    const std::unique_ptr<F> callable(static_cast<F*>(data));
    return (*callable)(args...);
  }
};

template <typename F, typename Call = decltype(&F::operator())>
struct Trampoline;
template <typename F, typename C, typename R, typename... Args>
struct Trampoline<F, R (C::*)(Args...) const> : TrampolineFor<F, R, Args...> {};
template <typename F, typename C, typename R, typename... Args>
struct Trampoline<F, R (C::*)(Args...)> : TrampolineFor<F, R, Args...> {};

}  // namespace glib_callback_detail

// A C callback with its user_data and, where GLib frees it, its destroy notify.
template <typename Function>
struct GlibCallback {
  Function function;
  gpointer data;
  GDestroyNotify destroy;
};

// For a callback GLib may call any number of times and frees with `destroy`.
template <typename F>
[[nodiscard]] auto glib_callback(F callable) {
  using Trampoline = glib_callback_detail::Trampoline<F>;
  return GlibCallback<typename Trampoline::Function>{&Trampoline::call, new F(std::move(callable)),
                                                     &glib_callback_detail::delete_box<F>};
}

// For a callback GLib calls exactly once and frees nothing: the box goes
// after that call, so `destroy` is null.
template <typename F>
[[nodiscard]] auto glib_callback_once(F callable) {
  using Trampoline = glib_callback_detail::Trampoline<F>;
  return GlibCallback<typename Trampoline::Function>{&Trampoline::call_once, new F(std::move(callable)), nullptr};
}

// Connects `callable` to `signal` of `instance`; its parameters are the
// signal's, the instance first, without user_data. The box goes when the
// handler is disconnected or the instance finalised.
template <typename F>
gulong connect_callback(gpointer instance, const char* signal, F callable) {
  using Trampoline = glib_callback_detail::Trampoline<F>;
  return g_signal_connect_data(
      instance, signal, G_CALLBACK(&Trampoline::call), new F(std::move(callable)),
      [](gpointer data, GClosure*) { glib_callback_detail::delete_box<F>(data); }, G_CONNECT_DEFAULT);
}

// Moves `value` to the heap for as long as `object` lives (under `key`), and
// answers where it is, for the user_data of callbacks that share it.
template <typename T>
T* keep_with_object(gpointer object, const char* key, T value) {
  auto* kept = new T(std::move(value));
  g_object_set_data_full(G_OBJECT(object), key, kept, &glib_callback_detail::delete_box<T>);
  return kept;
}

}  // namespace quorix
