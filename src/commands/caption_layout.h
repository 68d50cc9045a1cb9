#pragma once
// Which caption buttons the page's title bar draws, and on which side, read
// from the desktop's own order in GTK's decoration-layout form:
// "menu:minimize,maximize,close" puts nothing at the start and the three
// at the end; the part before the first ':' is the start, the rest the end,
// and a text without ':' is all start. Names are separated by ','. Only the
// three buttons we draw count: "menu", "icon", "appmenu", "spacer" and
// unknown names are skipped, a name given twice counts where it first
// appears, and blanks around a name are ignored. Pure: no toolkit.

#include <string_view>
#include <vector>

namespace quorix {

enum class CaptionButton { minimize, maximize, close };

struct CaptionLayout {
  std::vector<CaptionButton> start;
  std::vector<CaptionButton> end;
  bool operator==(const CaptionLayout&) const = default;
};

CaptionLayout read_caption_layout(std::string_view decoration_layout);

// "minimize", "maximize" or "close", as the page gets it.
std::string_view caption_button_name(CaptionButton button);

}  // namespace quorix
