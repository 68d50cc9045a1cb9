#pragma once
// The desktop's light or dark choice, and the colour form the window and its
// document are drawn in. Event loop only, but for the calls before the shell
// runs.

#include <functional>
#include <optional>

#include "window/colour_form.h"

namespace quorix {

class DesktopAppearance {
 public:
  virtual ~DesktopAppearance() = default;

  // `changed` hears the desktop's form each time it is learnt or changes
  // (nothing: the desktop does not say). A desktop that answers at once is
  // heard before the window's first frame. Called once, before the shell runs.
  virtual void watch_desktop(std::function<void(std::optional<ColourForm>)> changed) = 0;

  // From now on the window and its document show `form`: the window's own
  // background, and the document through CSS prefers-color-scheme. Before the
  // shell runs: from the first frame.
  virtual void show(ColourForm form) = 0;
};

}  // namespace quorix
