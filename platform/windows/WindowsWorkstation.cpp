// The workstation on Windows: the program's own wave resources, the keyboard layouts, the
// window's system menu, the taskbar window and the absolute mouse move, all through Win32.
// Free of the toolkit, so that it builds against nothing but windows.h.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>

#include <string>
#ifdef ZORQ_WORKSTATION_TRACE
#include <cstdio>
#endif

#include "SystemWorkstation.h"

namespace zorq::platform {
namespace {

constexpr const char* TaskbarClass = "Shell_TrayWnd";

// The program ignores what these calls return. A test build (ZORQ_WORKSTATION_TRACE) prints it,
// for the effects that cannot be watched from outside, such as a sound or a keyboard layout.
#ifdef ZORQ_WORKSTATION_TRACE
void Trace(const char* call, const std::string& argument, unsigned long long result) {
  std::printf("%s %s -> %llu\n", call, argument.c_str(), result);
  std::fflush(stdout);
}
#else
void Trace(const char*, const std::string&, unsigned long long) {}
#endif

class WindowsWorkstation final : public Workstation {
 public:
  void PlayWave(std::string_view resourceName) override {
    const std::string name(resourceName);
    const BOOL playing = ::PlaySoundA(name.c_str(), GetModuleHandleA(nullptr), SND_RESOURCE | SND_ASYNC);
    Trace("PlaySoundA", name, static_cast<unsigned long long>(playing));
  }

  void ActivateKeyboardLayout(std::string_view layoutId) override {
    const std::string id(layoutId);
    const HKL layout = LoadKeyboardLayoutA(id.c_str(), KLF_ACTIVATE);
    Trace("LoadKeyboardLayoutA", id, reinterpret_cast<std::uintptr_t>(layout));
  }

  bool AppendSystemMenuEntry(NativeWindow window, unsigned command,
                             std::string_view text) override {
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window), FALSE);
    if (menu == nullptr) return false;
    // The entry goes in as UTF-16: the ANSI calls would read the Windows-1251 bytes in the
    // system's own code page, which on a workstation set to another language is not 1251.
    const int length = static_cast<int>(text.size());
    std::wstring entry(static_cast<std::size_t>(MultiByteToWideChar(1251, 0, text.data(), length, nullptr, 0)), L'\0');
    MultiByteToWideChar(1251, 0, text.data(), length, entry.data(), static_cast<int>(entry.size()));
    InsertMenuW(menu, 0xFFFF, MF_SEPARATOR, command, nullptr);
    InsertMenuW(menu, 0xFFFF, MF_BYPOSITION | MF_STRING, command, entry.c_str());
    return true;
  }

  std::optional<unsigned> SystemCommandOf(const void* nativeMessage) const override {
    const auto* message = static_cast<const MSG*>(nativeMessage);
    if (message == nullptr || message->message != WM_SYSCOMMAND) return std::nullopt;
    return static_cast<unsigned>(message->wParam);
  }

  // The hidden taskbar keeps the screen's edge from maximized windows, so while it is hidden the
  // work area is the whole screen, and the work area it left is put back when it is shown. A run
  // that was killed left the taskbar hidden and the whole screen as the work area; the area is then
  // found again from where the taskbar stands.
  void HideTaskbar() override {
    HWND taskbar = FindWindowA(TaskbarClass, nullptr);
    if (taskbar == nullptr) return;
    const bool wasVisible = IsWindowVisible(taskbar) != FALSE;
    ShowWindow(taskbar, SW_HIDE);
    if (freedWorkArea_) return;
    RECT workArea{};
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0)) return;
    if (EqualRect(&workArea, &screen)) {
      RECT band{};
      if (wasVisible || !GetWindowRect(taskbar, &band)) return;
      const auto area = WorkAreaBesideTaskbar({screen.left, screen.top, screen.right, screen.bottom},
                                              {band.left, band.top, band.right, band.bottom});
      if (!area) return;
      workArea = RECT{area->left, area->top, area->right, area->bottom};
    } else if (!SystemParametersInfoA(SPI_SETWORKAREA, 0, &screen, SPIF_SENDCHANGE)) {
      return;
    }
    taskbarWorkArea_ = workArea;
    freedWorkArea_ = true;
  }
  void ShowTaskbar() override {
    if (freedWorkArea_) {
      SystemParametersInfoA(SPI_SETWORKAREA, 0, &taskbarWorkArea_, SPIF_SENDCHANGE);
      freedWorkArea_ = false;
    }
    if (HWND taskbar = FindWindowA(TaskbarClass, nullptr)) ShowWindow(taskbar, SW_SHOW);
  }
  bool ShowsMainWindowFullScreen() const override { return false; }

  void MoveCursorTo(std::uint16_t x, std::uint16_t y) override {
    const auto absoluteX = AbsoluteMouseCoordinate(x, GetSystemMetrics(SM_CXSCREEN));
    const auto absoluteY = AbsoluteMouseCoordinate(y, GetSystemMetrics(SM_CYSCREEN));
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, static_cast<DWORD>(absoluteX),
                static_cast<DWORD>(absoluteY), 0, 0);
  }

 private:
  bool freedWorkArea_ = false;
  RECT taskbarWorkArea_{};
};

}  // namespace

std::unique_ptr<Workstation> MakeWorkstation() { return std::make_unique<WindowsWorkstation>(); }

std::optional<std::string> MissingDisplay() { return std::nullopt; }

// The layouts the program loads are its own input language; the session keeps its own.
void KeepKeyboardLayoutForExit() {}

}  // namespace zorq::platform
