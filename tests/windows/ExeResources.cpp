// Prints what Windows reads of a program file's resources, one item a line, in UTF-8:
//   version 2.1.0.0                 the fixed file version of the version resource
//   translation 0419 04b0           the first translation's language and code page
//   string ProductName=ZORQ.Pair    each string of that translation
//   icon 32x32                      each image of the first icon group, as the system decodes it
//   manifest                        the manifest, its text on the lines that follow
// through the system's own calls (GetFileVersionInfoW, the program loaded as a data file,
// CreateIconFromResourceEx), so that it shows what Explorer and the loader find.
//   exe-resources PROGRAM.exe
#define WIN32_LEAN_AND_MEAN
#define UNICODE
#include <windows.h>
#include <cstdio>
#include <cwchar>

static void put_utf8(const wchar_t* text) {
  char bytes[1024];
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  if (n > 0) fwrite(bytes, 1, (size_t)(n - 1), stdout);
}

static const wchar_t* const StringNames[] = {
  L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
  L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion",
};

static void print_version(const wchar_t* path) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) {
    puts("no version resource");
    return;
  }
  void* info = HeapAlloc(GetProcessHeap(), 0, size);
  if (info == nullptr || !GetFileVersionInfoW(path, 0, size, info)) {
    puts("no version resource");
    return;
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(info, L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr) {
    printf("version %lu.%lu.%lu.%lu\n", (unsigned long)HIWORD(fixed->dwFileVersionMS),
           (unsigned long)LOWORD(fixed->dwFileVersionMS), (unsigned long)HIWORD(fixed->dwFileVersionLS),
           (unsigned long)LOWORD(fixed->dwFileVersionLS));
  }
  WORD* translation = nullptr;
  if (VerQueryValueW(info, L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) && length >= 4) {
    printf("translation %04x %04x\n", translation[0], translation[1]);
    for (size_t i = 0; i < sizeof StringNames / sizeof StringNames[0]; ++i) {
      wchar_t query[128];
      swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1], StringNames[i]);
      wchar_t* value = nullptr;
      if (VerQueryValueW(info, query, reinterpret_cast<void**>(&value), &length) && value != nullptr) {
        fputs("string ", stdout);
        put_utf8(StringNames[i]);
        fputs("=", stdout);
        put_utf8(value);
        fputs("\n", stdout);
      }
    }
  }
  HeapFree(GetProcessHeap(), 0, info);
}

static BOOL CALLBACK first_name(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR found) {
  *reinterpret_cast<HRSRC*>(found) = FindResourceW(module, name, RT_GROUP_ICON);
  return FALSE;
}

#pragma pack(push, 2)
// The icon group's directory as the resource holds it (GRPICONDIR and its entries).
struct GroupIconEntry {
  BYTE Width, Height, Colours, Reserved;
  WORD Planes, BitCount;
  DWORD Bytes;
  WORD Id;
};
struct GroupIcon {
  WORD Reserved, Type, Count;
  GroupIconEntry Entries[1];
};
#pragma pack(pop)

static void print_icons(HMODULE module) {
  HRSRC group = nullptr;
  EnumResourceNamesW(module, RT_GROUP_ICON, first_name, reinterpret_cast<LONG_PTR>(&group));
  if (group == nullptr) {
    puts("no icon");
    return;
  }
  const auto* directory = static_cast<const GroupIcon*>(LockResource(LoadResource(module, group)));
  for (WORD i = 0; directory != nullptr && i < directory->Count; ++i) {
    const GroupIconEntry* entry = &directory->Entries[i];
    HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entry->Id), RT_ICON);
    if (image == nullptr) {
      printf("icon %u missing\n", entry->Width == 0 ? 256u : entry->Width);
      continue;
    }
    auto* bits = static_cast<BYTE*>(LockResource(LoadResource(module, image)));
    HICON icon = CreateIconFromResourceEx(bits, SizeofResource(module, image), TRUE, 0x00030000, 0, 0,
                                          LR_DEFAULTCOLOR);
    ICONINFO parts;
    BITMAP bitmap;
    if (icon == nullptr || !GetIconInfo(icon, &parts) ||
        !GetObjectW(parts.hbmColor != nullptr ? parts.hbmColor : parts.hbmMask, sizeof bitmap, &bitmap)) {
      printf("icon %u undecodable\n", entry->Width == 0 ? 256u : entry->Width);
      continue;
    }
    printf("icon %ldx%ld\n", (long)bitmap.bmWidth, (long)bitmap.bmHeight);
    DestroyIcon(icon);
  }
}

static void print_manifest(HMODULE module) {
  HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  if (manifest == nullptr) {
    puts("no manifest");
    return;
  }
  const auto* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
  puts("manifest");
  fwrite(text, 1, SizeofResource(module, manifest), stdout);
  fputs("\n", stdout);
}

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fputs("usage: exe-resources PROGRAM.exe\n", stderr);
    return 2;
  }
  HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) {
    fprintf(stderr, "cannot load %ls as a data file: error %lu\n", argv[1], (unsigned long)GetLastError());
    return 1;
  }
  print_version(argv[1]);
  print_icons(module);
  print_manifest(module);
  FreeLibrary(module);
  return 0;
}
