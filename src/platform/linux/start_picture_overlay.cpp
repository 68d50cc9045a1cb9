#include "platform/linux/start_picture_overlay.h"

#include <glib/gstdio.h>

#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "common/translation.h"
#include "manifest/manifest.h"

namespace quorix {
namespace {

// However slow the page is, the picture never stands in for it longer.
constexpr guint kLongestShowMs = 2500;
// Pictures are kept at most this often, whatever the page asks.
constexpr gint64 kKeepEveryUs = gint64{20} * G_USEC_PER_SEC;

// The label's pill, in the page's own colours (bg2, lineL, ink1) of the
// form the picture shows.
struct PillColours {
  double fill[3], line[3], text[3];
};
constexpr PillColours kDarkPill{{0x0E / 255.0, 0x12 / 255.0, 0x20 / 255.0},
                                {0x24 / 255.0, 0x2C / 255.0, 0x44 / 255.0},
                                {0xA9 / 255.0, 0xB3 / 255.0, 0xC9 / 255.0}};
constexpr PillColours kLightPill{
    {1.0, 1.0, 1.0}, {0xC6 / 255.0, 0xCD / 255.0, 0xDA / 255.0}, {0x31 / 255.0, 0x3B / 255.0, 0x50 / 255.0}};
constexpr double kMargin = 14, kPadX = 11, kPadY = 5, kRadius = 12;

// "as of 08:14" today, with the day before that.
std::string label_for(std::int64_t taken_at) {
  g_autoptr(GDateTime) taken = g_date_time_new_from_unix_local(taken_at);
  g_autoptr(GDateTime) now = g_date_time_new_now_local();
  if (!taken || !now) return {};
  const bool today = g_date_time_get_year(taken) == g_date_time_get_year(now) &&
                     g_date_time_get_day_of_year(taken) == g_date_time_get_day_of_year(now);
  g_autofree char* time = g_date_time_format(taken, "%H:%M");
  if (!time) return {};
  if (today) return fill_in(translated("as of {time}"), {{"time", time}});
  g_autofree char* date = g_date_time_format(taken, "%-d %b");
  return date ? fill_in(translated("as of {date}, {time}"), {{"date", date}, {"time", time}}) : std::string();
}

void rounded_rectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + width - radius, y + radius, radius, -G_PI / 2, 0);
  cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, G_PI / 2);
  cairo_arc(cr, x + radius, y + height - radius, radius, G_PI / 2, G_PI);
  cairo_arc(cr, x + radius, y + radius, radius, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
}

std::uint64_t fingerprint_of(const std::function<std::string()>& kept_state) {
  return start_picture_fingerprint(kept_state ? kept_state() : std::string());
}

}  // namespace

std::filesystem::path start_picture_file() {
  return std::filesystem::path(g_get_user_cache_dir()) / std::string(manifest::kIdentifier) / "start-picture";
}

StartPictureOverlay::StartPictureOverlay(GtkWindow* window, std::filesystem::path file,
                                         std::function<std::string()> kept_state)
    : window_(window), file_(std::move(file)), kept_state_(std::move(kept_state)) {}

StartPictureOverlay::~StartPictureOverlay() {
  if (snapshot_) {
    g_cancellable_cancel(snapshot_);
    g_object_unref(snapshot_);
  }
  end();
}

bool StartPictureOverlay::show_kept() {
  // Read only what can be a picture: the cache folder is anyone's to fill.
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(file_, ec);
  if (ec || !std::filesystem::exists(status)) return false;
  if (!std::filesystem::is_regular_file(status) || std::filesystem::file_size(file_, ec) > kMaxStartPictureBytes) {
    g_unlink(file_.c_str());
    return false;
  }
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file_.c_str(), &contents, &length, nullptr)) return false;
  auto picture = decode_start_picture(std::string_view(contents, length));
  g_free(contents);
  // Before the first frame the view has no allocation yet: the window's
  // default size is what it will get.
  int width = 0, height = 0;
  gtk_window_get_size(window_, &width, &height);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  const std::uint64_t now_kept = fingerprint_of(kept_state_);
  if (!picture || !start_picture_fits(*picture, width, height, scale, now_kept)) {
    // What it showed is no longer so (or it is not a picture): never again.
    if (picture && picture->fingerprint != now_kept) g_unlink(file_.c_str());
    return false;
  }
  showing_ = std::move(picture);
  surface_ = cairo_image_surface_create_for_data(showing_->pixels.data(), CAIRO_FORMAT_ARGB32,
                                                 showing_->width * showing_->scale, showing_->height * showing_->scale,
                                                 showing_->stride());
  cairo_surface_set_device_scale(surface_, showing_->scale, showing_->scale);
  label_ = label_for(showing_->taken_at);
  draw_handler_ = g_signal_connect_after(window_, "draw", G_CALLBACK(on_draw), this);
  // The picture cannot be used: the first key or click ends it, and goes on to the page.
  key_handler_ = g_signal_connect(window_, "key-press-event", G_CALLBACK(on_input), this);
  button_handler_ = g_signal_connect(window_, "button-press-event", G_CALLBACK(on_input), this);
  give_up_ = g_timeout_add(
      kLongestShowMs,
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<StartPictureOverlay*>(data);
        self->give_up_ = 0;
        self->end();
        return G_SOURCE_REMOVE;
      },
      this);
  return true;
}

void StartPictureOverlay::end() {
  if (!showing_) return;
  for (gulong* handler : {&draw_handler_, &key_handler_, &button_handler_}) {
    if (*handler) g_signal_handler_disconnect(window_, std::exchange(*handler, 0));
  }
  if (give_up_) g_source_remove(std::exchange(give_up_, 0));
  cairo_surface_destroy(std::exchange(surface_, nullptr));
  showing_.reset();
  gtk_widget_queue_draw(GTK_WIDGET(window_));
}

gboolean StartPictureOverlay::on_draw(GtkWidget* /*widget*/, cairo_t* cr, StartPictureOverlay* self) {
  self->draw(cr);
  return FALSE;
}

gboolean StartPictureOverlay::on_input(GtkWidget* /*widget*/, GdkEvent* /*event*/, StartPictureOverlay* self) {
  self->end();
  return FALSE;
}

void StartPictureOverlay::draw(cairo_t* cr) {
  // The view fills the window, and may not be in it yet.
  GtkAllocation view{};
  gtk_widget_get_allocation(GTK_WIDGET(window_), &view);
  if (view.width != showing_->width || view.height != showing_->height ||
      gtk_widget_get_scale_factor(GTK_WIDGET(window_)) != showing_->scale) {
    // The window came up at another size: the picture would not match the page.
    g_idle_add_once([](gpointer data) { static_cast<StartPictureOverlay*>(data)->end(); }, this);
    return;
  }
  cairo_save(cr);
  cairo_set_source_surface(cr, surface_, view.x, view.y);
  cairo_paint(cr);
  if (!label_.empty()) {
    PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(window_), label_.c_str());
    PangoFontDescription* font = pango_font_description_from_string("Monospace 8");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    int text_width = 0, text_height = 0;
    pango_layout_get_pixel_size(layout, &text_width, &text_height);
    const double width = text_width + 2 * kPadX, height = text_height + 2 * kPadY;
    const double x = view.x + view.width - kMargin - width, y = view.y + view.height - kMargin - height;
    const PillColours& pill = light_picture() ? kLightPill : kDarkPill;
    rounded_rectangle(cr, x + 0.5, y + 0.5, width - 1, height - 1, kRadius);
    cairo_set_source_rgb(cr, pill.fill[0], pill.fill[1], pill.fill[2]);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, pill.line[0], pill.line[1], pill.line[2]);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, pill.text[0], pill.text[1], pill.text[2]);
    cairo_move_to(cr, x + kPadX, y + kPadY);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }
  cairo_restore(cr);
}

void StartPictureOverlay::forget() {
  end();
  if (snapshot_) {
    // Its answer would keep the old view; once cancelled it touches nothing here.
    g_cancellable_cancel(snapshot_);
    g_clear_object(&snapshot_);
  }
  last_kept_ = 0;
  g_unlink(file_.c_str());
}

bool StartPictureOverlay::light_picture() const {
  // The bottom right corner is the page's own background, whichever view.
  const std::size_t last = showing_->pixels.size() - 4;
  const unsigned char* pixel = showing_->pixels.data() + last;  // B, G, R, A
  return (pixel[0] + pixel[1] + pixel[2]) / 3 > 0x80;
}

void StartPictureOverlay::keep() {
  const gint64 now = g_get_monotonic_time();
  if (!view_ || snapshot_ || (last_kept_ && now - last_kept_ < kKeepEveryUs) ||
      !gtk_widget_get_mapped(GTK_WIDGET(window_))) {
    return;
  }
  last_kept_ = now;
  snapshot_ = g_cancellable_new();
  webkit_web_view_get_snapshot(
      view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, snapshot_,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        g_autoptr(GError) error = nullptr;
        cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // the overlay is gone
        auto* self = static_cast<StartPictureOverlay*>(data);
        g_clear_object(&self->snapshot_);
        if (surface) {
          self->stored(surface);
          cairo_surface_destroy(surface);
        }
      },
      this);
}

void StartPictureOverlay::stored(cairo_surface_t* surface) {
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return;
  }
  cairo_surface_flush(surface);
  double x_scale = 1, y_scale = 1;
  cairo_surface_get_device_scale(surface, &x_scale, &y_scale);
  StartPicture picture;
  picture.scale = static_cast<int>(x_scale);
  const int device_width = cairo_image_surface_get_width(surface);
  const int device_height = cairo_image_surface_get_height(surface);
  if (picture.scale < 1 || device_width % picture.scale != 0 || device_height % picture.scale != 0) return;
  picture.width = device_width / picture.scale;
  picture.height = device_height / picture.scale;
  picture.taken_at = g_get_real_time() / G_USEC_PER_SEC;
  picture.fingerprint = fingerprint_of(kept_state_);
  const int row = picture.stride(), stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  picture.pixels.resize(static_cast<std::size_t>(row) * device_height);
  for (int y = 0; y < device_height; ++y) {
    std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * row, data + static_cast<std::size_t>(y) * stride,
                row);
  }
  // Written away from the event loop: a few megabytes, synced to disk.
  std::thread([file = file_, bytes = encode_start_picture(picture)] {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Only this user reads it: it shows the workspace's figures.
    g_file_set_contents_full(file.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                             G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr);
  }).detach();
}

}  // namespace quorix
