#pragma once
// The workstation of the tests and benchmarks: no sounds, layouts or mouse, only a record of
// what was asked. Each kind of request has its own list; given a log, every request is also
// noted there, in order, among what the test's other fakes note ("sound ID_Start",
// "layout 00000419", "hide taskbar", "show taskbar", "pointer 10,20"). `OnWave`, when set, runs
// after a sound has been noted.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Workstation.h"

namespace zorq::test {

class FakeWorkstation final : public platform::Workstation {
 public:
  FakeWorkstation() = default;
  explicit FakeWorkstation(std::vector<std::string>& log) : log_(&log) {}

  void PlayWave(std::string_view name) override {
    Played.emplace_back(name);
    Note("sound " + std::string(name));
    if (OnWave) OnWave(name);
  }
  void ActivateKeyboardLayout(std::string_view layoutId) override {
    Layouts.emplace_back(layoutId);
    Note("layout " + std::string(layoutId));
  }
  bool AppendSystemMenuEntry(platform::NativeWindow, unsigned, std::string_view) override { return false; }
  std::optional<unsigned> SystemCommandOf(const void*) const override { return std::nullopt; }
  void HideTaskbar() override {
    TaskbarHidden = true;
    Note("hide taskbar");
  }
  void ShowTaskbar() override {
    TaskbarHidden = false;
    Note("show taskbar");
  }
  bool ShowsMainWindowFullScreen() const override { return false; }
  void MoveCursorTo(std::uint16_t x, std::uint16_t y) override {
    CursorMoves.emplace_back(x, y);
    Note("pointer " + std::to_string(x) + "," + std::to_string(y));
  }

  std::vector<std::string> Played;
  std::vector<std::string> Layouts;
  std::vector<std::pair<int, int>> CursorMoves;
  bool TaskbarHidden = false;
  std::function<void(std::string_view name)> OnWave;

 private:
  void Note(std::string entry) {
    if (log_ != nullptr) log_->push_back(std::move(entry));
  }

  std::vector<std::string>* log_ = nullptr;
};

}  // namespace zorq::test
