#include "AnalystDesktop.h"

#include <windows.h>
#include <shellapi.h>

namespace zorq::platform {

bool MessagesGoToConsole() {
  DWORD processes[2];
  return ::GetConsoleWindow() != nullptr && ::GetConsoleProcessList(processes, 2) > 1;
}

// The program that .html files open with, as the user's associations have it.
bool OpenInBrowser(const std::filesystem::path& page) {
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", page.wstring().c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace zorq::platform
