/* Prints what the Windows side shows of the desktop, for the end-to-end test under wine:
 *   wininfo taskbar          "visible" or "hidden" (the Shell_TrayWnd window), or "missing"
 *   wininfo window TITLE     style, maximised state and rectangle of the top-level window TITLE
 *   wininfo sysmenu TITLE    the entries of that window's system menu, one a line, as UTF-8
 * Exits 1 when the window is not there. Built with -municode: the title arrives as wine
 * passes it, in UTF-16. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <stdio.h>
#include <wchar.h>

static void print_utf8(const wchar_t* text) {
  char out[1024];
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, NULL, NULL);
  fputs(out, stdout);
}

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && wcscmp(argv[1], L"taskbar") == 0) {
    HWND taskbar = FindWindowA("Shell_TrayWnd", NULL);
    puts(taskbar == NULL ? "missing" : IsWindowVisible(taskbar) ? "visible" : "hidden");
    return taskbar == NULL;
  }
  if (argc >= 3 && wcscmp(argv[1], L"window") == 0) {
    HWND window = FindWindowW(NULL, argv[2]);
    if (window == NULL) return 1;
    RECT r;
    GetWindowRect(window, &r);
    LONG style = GetWindowLongA(window, GWL_STYLE);
    printf("rect %ld,%ld %ldx%ld maximised %d sizable %d caption %d border %d visible %d\n", r.left, r.top,
           r.right - r.left, r.bottom - r.top, IsZoomed(window) ? 1 : 0,
           (style & WS_THICKFRAME) ? 1 : 0, (style & WS_CAPTION) == WS_CAPTION ? 1 : 0,
           (style & WS_BORDER) ? 1 : 0, IsWindowVisible(window) ? 1 : 0);
    return 0;
  }
  if (argc >= 3 && wcscmp(argv[1], L"sysmenu") == 0) {
    HWND window = FindWindowW(NULL, argv[2]);
    if (window == NULL) return 1;
    HMENU menu = GetSystemMenu(window, FALSE);
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      wchar_t text[256] = L"";
      MENUITEMINFOW item = {sizeof item};
      item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
      item.dwTypeData = text;
      item.cch = 255;
      GetMenuItemInfoW(menu, (UINT)i, TRUE, &item);
      if (item.fType & MFT_SEPARATOR) {
        printf("%u -\n", item.wID);
      } else {
        printf("%u ", item.wID);
        print_utf8(text);
        putchar('\n');
      }
    }
    return 0;
  }
  fputs("usage: wininfo taskbar | window TITLE | sysmenu TITLE\n", stderr);
  return 2;
}
