/* Prints what the Windows side shows of the desktop, for the end-to-end test under wine:
 *   wininfo taskbar          "visible" or "hidden" (the Shell_TrayWnd window), or "missing"
 *   wininfo window TITLE     rectangle, client origin on screen, maximised state and frame
 *                            style of the top-level window TITLE
 *   wininfo type TEXT        types TEXT into the window that has the keyboard, as Unicode key
 *                            input (X tools cannot: wine keeps its first view of a remapped key)
 *   wininfo date             today in the user's short date format
 *   wininfo time [H M S]     now, or the time of day H:M:S, in the user's long time format
 * Exits 1 when the window is not there. Built with -municode: the title arrives as wine
 * passes it, in UTF-16. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <stdio.h>
#include <wchar.h>

/* Prints wide text as UTF-8 and a line end. */
static void put_utf8(const wchar_t* text) {
  char bytes[512];
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
  if (n > 0) fwrite(bytes, 1, (size_t)(n - 1), stdout);
  fputc('\n', stdout);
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
    POINT client = {0, 0};
    ClientToScreen(window, &client);
    LONG style = GetWindowLongA(window, GWL_STYLE);
    printf("rect %ld,%ld %ldx%ld client %ld,%ld maximised %d sizable %d caption %d border %d visible %d\n",
           r.left, r.top, r.right - r.left, r.bottom - r.top, client.x, client.y, IsZoomed(window) ? 1 : 0,
           (style & WS_THICKFRAME) ? 1 : 0, (style & WS_CAPTION) == WS_CAPTION ? 1 : 0,
           (style & WS_BORDER) ? 1 : 0, IsWindowVisible(window) ? 1 : 0);
    return 0;
  }
  if (argc >= 3 && wcscmp(argv[1], L"type") == 0) {
    for (const wchar_t* c = argv[2]; *c != L'\0'; ++c) {
      INPUT keys[2] = {0};
      keys[0].type = keys[1].type = INPUT_KEYBOARD;
      keys[0].ki.wScan = keys[1].ki.wScan = *c;
      keys[0].ki.dwFlags = KEYEVENTF_UNICODE;
      keys[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
      if (SendInput(2, keys, sizeof keys[0]) != 2) return 1;
      Sleep(20);
    }
    return 0;
  }
  if (argc >= 2 && wcscmp(argv[1], L"date") == 0) {
    wchar_t text[128];
    if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, NULL, NULL, text, 128) == 0) return 1;
    put_utf8(text);
    return 0;
  }
  if (argc >= 2 && wcscmp(argv[1], L"time") == 0) {
    SYSTEMTIME time;
    GetLocalTime(&time);
    if (argc >= 5) {
      time.wHour = (WORD)_wtoi(argv[2]);
      time.wMinute = (WORD)_wtoi(argv[3]);
      time.wSecond = (WORD)_wtoi(argv[4]);
      time.wMilliseconds = 0;
    }
    wchar_t text[128];
    if (GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, NULL, text, 128) == 0) return 1;
    put_utf8(text);
    return 0;
  }
  fputs("usage: wininfo taskbar | window TITLE | type TEXT | date | time [H M S]\n", stderr);
  return 2;
}
