#pragma once
// A key combination that reaches the program from any application: through
// the desktop's own service where it offers one, else by a grab of the key.

#include <cctype>
#include <functional>
#include <string>

namespace quorix {

// Modifiers and one key: "space", a lower-case letter, a digit, or "F1" to "F24".
struct ShortcutKeys {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool super = false;
  std::string key;

  bool operator==(const ShortcutKeys&) const = default;
};

// The keys in their one written form: "Ctrl+Alt+Shift+Super+" and the key
// ("A", "7", "Space", "F9"), as messages and Settings name them.
inline std::string shortcut_keys_text(const ShortcutKeys& keys) {
  std::string text;
  if (keys.ctrl) text += "Ctrl+";
  if (keys.alt) text += "Alt+";
  if (keys.shift) text += "Shift+";
  if (keys.super) text += "Super+";
  if (keys.key == "space") return text + "Space";
  if (keys.key.size() == 1) return text + static_cast<char>(std::toupper(static_cast<unsigned char>(keys.key[0])));
  return text + keys.key;
}

// How a registration ended.
struct ShortcutOutcome {
  enum class State {
    portal,       // the desktop's shortcut service holds it
    grabbed,      // the key is grabbed on the display
    taken,        // another program holds the keys, or the desktop refused them
    unavailable,  // this desktop offers no way to register global keys
  };
  State state = State::unavailable;
  // The keys as the desktop describes them, when it said.
  std::string trigger;
  // Why it is not registered, in plain words.
  std::string reason;
};

class GlobalShortcut {
 public:
  virtual ~GlobalShortcut() = default;
  // Registers `keys` in place of any earlier registration, on the event loop.
  // `done` is called once with the outcome, maybe later (the desktop may ask
  // the user first); `activated` on every press while registered. Both run
  // on the event loop.
  virtual void bind(const ShortcutKeys& keys, const std::string& description, std::function<void(ShortcutOutcome)> done,
                    std::function<void()> activated) = 0;
  // Gives the keys back; a registration under way is dropped.
  virtual void unbind() = 0;
};

}  // namespace quorix
