#pragma once
// A workstation that records what the window asks of it, for driving the window in tests and
// benchmarks without sounds, layouts or a mouse.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Workstation.h"

namespace zorq::test {

class FakeWorkstation final : public platform::Workstation {
 public:
  void PlayWave(std::string_view name) override { Played.emplace_back(name); }
  void ActivateKeyboardLayout(std::string_view layoutId) override { Layouts.emplace_back(layoutId); }
  bool AppendSystemMenuEntry(platform::NativeWindow, unsigned, std::string_view) override { return false; }
  std::optional<unsigned> SystemCommandOf(const void*) const override { return std::nullopt; }
  void HideTaskbar() override { TaskbarHidden = true; }
  void ShowTaskbar() override { TaskbarHidden = false; }
  bool ShowsMainWindowFullScreen() const override { return false; }
  void MoveCursorTo(std::uint16_t x, std::uint16_t y) override { CursorMoves.emplace_back(x, y); }

  std::vector<std::string> Played;
  std::vector<std::string> Layouts;
  std::vector<std::pair<int, int>> CursorMoves;
  bool TaskbarHidden = false;
};

}  // namespace zorq::test
