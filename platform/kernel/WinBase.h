// Kernel services: module path, named mutex, waits.
#pragma once

#include "kernel/LocalMemory.h"
#include "kernel/WinDef.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD INFINITE = 0xFFFFFFFF;

DWORD GetLastError();
void SetLastError(DWORD error);

// Full path of the running executable in the CE namespace (backslashes). A NULL module is
// the executable. Returns the length copied, without the terminator.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
HINSTANCE GetModuleHandleW(LPCWSTR name);

// A mutex shared by every process of this user; GetLastError() gives ERROR_ALREADY_EXISTS
// when another process created it first. Held until CloseHandle or process exit.
HANDLE CreateMutexW(void* attributes, BOOL initialOwner, LPCWSTR name);
BOOL CloseHandle(HANDLE handle);

void Sleep(DWORD milliseconds);
DWORD GetTickCount();
DWORD GetCurrentProcessId();
