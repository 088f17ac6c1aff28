// Sending data to another program's window: SendMessageTimeoutW and the
// WM_COPYDATA record. The receiving window is found in the same headless
// window list (its class registered by whoever plays the other program); the
// data is copied before delivery, as between processes, so the receiver never
// sees the sender's buffer. Every WM_COPYDATA sent is recorded. UI thread only.
#pragma once

#include "com/Types.h"

#include <string>
#include <vector>

constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

struct COPYDATASTRUCT
{
    DWORD_PTR dwData = 0;
    DWORD cbData = 0;
    void* lpData = nullptr;
};

// The receiver runs synchronously (it never hangs here); *lpdwResult gets its
// answer. 0 when the window does not exist.
LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                            DWORD_PTR* lpdwResult);

namespace win {
struct CopyDataRecord
{
    HWND hwnd = nullptr;
    DWORD_PTR dwData = 0;
    std::vector<uint8_t> bytes;
    UINT flags = 0;
    UINT timeout = 0;
};
const std::vector<CopyDataRecord>& CopiedData();
void ClearCopiedData();
} // namespace win
