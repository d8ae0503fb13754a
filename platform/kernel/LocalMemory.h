// Local and global memory blocks, as Windows CE has them: every block is fixed, the handle is
// the block's address, and the Global functions are the Local ones under another name.
#pragma once

#include "kernel/WinDef.h"

using HLOCAL = HANDLE;
using HGLOBAL = HANDLE;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
constexpr UINT GMEM_FIXED = LMEM_FIXED;
constexpr UINT GMEM_MOVEABLE = LMEM_MOVEABLE;
constexpr UINT GMEM_ZEROINIT = LMEM_ZEROINIT;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// NULL (ERROR_INVALID_PARAMETER) for unknown flags, or when memory runs out.
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
// NULL on success; the handle itself (ERROR_INVALID_HANDLE) for one that is not a live block.
HLOCAL LocalFree(HLOCAL mem);
// 0 for a handle that is not a live block.
std::size_t LocalSize(HLOCAL mem);
// The block's address, NULL for a handle that is not a live block.
LPVOID LocalLock(HLOCAL mem);
// FALSE once the block is no longer locked (with ERROR_SUCCESS), or for a bad handle.
BOOL LocalUnlock(HLOCAL mem);

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
HGLOBAL GlobalFree(HGLOBAL mem);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
