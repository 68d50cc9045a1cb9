#include "app/appearance_keeper.h"

namespace quorix {

AppearanceKeeper::AppearanceKeeper(DesktopAppearance& desktop, AppearanceChoice kept)
    : desktop_(desktop), choice_(kept) {
  show();
  desktop_.watch_desktop([this](std::optional<ColourForm> form) {
    desktop_form_ = form;
    show();
  });
}

void AppearanceKeeper::choose(AppearanceChoice choice) {
  choice_ = choice;
  show();
}

void AppearanceKeeper::show() {
  const ColourForm form = form_shown(choice_, desktop_form_);
  if (shown_ == form) return;  // a repaint of the same form would restyle the page for nothing
  shown_ = form;
  desktop_.show(form);
}

}  // namespace quorix
