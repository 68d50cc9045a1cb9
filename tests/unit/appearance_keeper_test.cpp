#include "app/appearance_keeper.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorix {
namespace {

// Keeps what it was asked to show, and lets the test speak for the desktop.
class FakeDesktopAppearance final : public DesktopAppearance {
 public:
  std::vector<ColourForm> shown;
  std::function<void(std::optional<ColourForm>)> desktop;
  void watch_desktop(std::function<void(std::optional<ColourForm>)> changed) override { desktop = std::move(changed); }
  void show(ColourForm form) override { shown.push_back(form); }
};

using enum ColourForm;

TEST(AppearanceKeeper, ShowsTheChoiceOrTheDesktopsFormOnceEachTimeItChanges) {
  FakeDesktopAppearance desktop;
  AppearanceKeeper keeper(desktop, AppearanceChoice::system);
  // Before the desktop says anything: the design's own form, from the first frame.
  EXPECT_EQ(desktop.shown, std::vector{dark});
  desktop.desktop(light);
  desktop.desktop(light);
  desktop.desktop(std::nullopt);
  EXPECT_EQ(desktop.shown, (std::vector{dark, light, dark}));

  desktop.desktop(light);
  keeper.choose(AppearanceChoice::dark);
  desktop.desktop(dark);
  desktop.desktop(light);  // the user's choice stands over the desktop's
  keeper.choose(AppearanceChoice::system);
  EXPECT_EQ(desktop.shown, (std::vector{dark, light, dark, light, dark, light}));
}

TEST(AppearanceKeeper, AKeptChoiceIsThereFromTheFirstFrame) {
  FakeDesktopAppearance desktop;
  AppearanceKeeper keeper(desktop, AppearanceChoice::light);
  desktop.desktop(dark);
  EXPECT_EQ(desktop.shown, std::vector{light});
}

TEST(ColourForm, ChoicesByName) {
  for (auto choice : {AppearanceChoice::system, AppearanceChoice::dark, AppearanceChoice::light}) {
    EXPECT_EQ(appearance_choice_named(name_of(choice)), choice);
  }
  EXPECT_EQ(appearance_choice_named("Dark"), std::nullopt);
  EXPECT_EQ(appearance_choice_named(""), std::nullopt);
}

}  // namespace
}  // namespace quorix
