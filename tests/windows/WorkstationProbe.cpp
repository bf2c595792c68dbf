// Drives the Windows workstation layer from a window of its own, with the program's resources,
// and prints what each call returned (the layer's test build prints its calls' results) and what
// can be seen of its effect afterwards, one line each, for tests/windows/workstation.sh:
//   PlaySoundA ID_start -> 1          the layer's own line: PlaySound accepted the resource
//   LoadKeyboardLayoutA 00000409 -> H the layer's own line: the layout handle
//   layout 0409                       the thread's keyboard layout afterwards (its language)
//   menu ... / taskbar ..., work area WxH / after a kill / taskbar ... / cursor X,Y
// With the argument "menu" it appends the system menu's entry alone.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "SystemWorkstation.h"

namespace {

using zorq::platform::NativeWindow;

void PrintLayout() {
  std::printf("layout %04x\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(0)) & 0xFFFF));
}

void PrintTaskbar() {
  HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  std::printf("taskbar %s, work area %ldx%ld\n", taskbar == nullptr ? "missing" : IsWindowVisible(taskbar) ? "visible" : "hidden",
              area.right - area.left, area.bottom - area.top);
}

}  // namespace

int main(int argc, char** argv) {
  const bool menuAlone = argc > 1 && std::strcmp(argv[1], "menu") == 0;
  HWND window = CreateWindowExA(0, "STATIC", "Workstation probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                300, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) return 1;
  const auto workstation = zorq::platform::MakeWorkstation();

  if (!menuAlone) {
    workstation->PlayWave("ID_start");
    workstation->PlayWave("ID_Finish");
    workstation->PlayWave("ID_NONE");
    workstation->ActivateKeyboardLayout(zorq::platform::UsEnglishLayout);
    PrintLayout();
    workstation->ActivateKeyboardLayout(zorq::platform::RussianLayout);
    PrintLayout();
  }

  // "О программе" in Windows-1251.
  const bool appended =
      workstation->AppendSystemMenuEntry(reinterpret_cast<NativeWindow>(window), 1025, "\xCE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE5");
  HMENU menu = GetSystemMenu(window, FALSE);
  const int count = GetMenuItemCount(menu);
  wchar_t text[64] = L"";
  GetMenuStringW(menu, count - 1, text, 64, MF_BYPOSITION);
  char utf8[192] = "";
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  MENUITEMINFOA separator{};
  separator.cbSize = sizeof separator;
  separator.fMask = MIIM_FTYPE;
  GetMenuItemInfoA(menu, count - 2, TRUE, &separator);
  std::printf("menu appended %d separator %d last %u \"%s\" code page %u\n", appended ? 1 : 0,
              (separator.fType & MFT_SEPARATOR) ? 1 : 0, GetMenuItemID(menu, count - 1), utf8, GetACP());

  if (menuAlone) {
    DestroyWindow(window);
    return 0;
  }

  PrintTaskbar();
  workstation->HideTaskbar();
  PrintTaskbar();
  workstation->ShowTaskbar();
  PrintTaskbar();

  // A killed run leaves the taskbar hidden and the whole screen as the work area; the next run
  // finds them so, and gives both back when it ends.
  ShowWindow(FindWindowA("Shell_TrayWnd", nullptr), SW_HIDE);
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_SETWORKAREA, 0, &screen, SPIF_SENDCHANGE);
  std::printf("after a kill\n");
  PrintTaskbar();
  {
    const auto nextRun = zorq::platform::MakeWorkstation();
    nextRun->HideTaskbar();
    PrintTaskbar();
    nextRun->ShowTaskbar();
    PrintTaskbar();
  }

  workstation->MoveCursorTo(100, 200);
  POINT cursor{};
  GetCursorPos(&cursor);
  std::printf("cursor %ld,%ld\n", cursor.x, cursor.y);
  DestroyWindow(window);
  return 0;
}
