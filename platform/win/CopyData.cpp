/*
 * Delivers a message to a window of this process as if it crossed a process boundary. For
 * WM_COPYDATA the bytes are first stored in a record, then copied again for the receiver, so
 * neither side's later writes alter what CopiedData returns. The list grows until ClearCopiedData
 * empties it.
 */
#include "win/CopyData.h"

#include "win/WindowManager.h"

#include <cstring>

namespace {
std::vector<win::CopyDataRecord>& Records()
{
    static std::vector<win::CopyDataRecord> records;
    return records;
}
} // namespace

LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                            DWORD_PTR* lpdwResult)
{
    // Cleared first, so a failed send leaves 0 as the answer.
    if (lpdwResult)
        *lpdwResult = 0;
    if (!hWnd || !IsWindow(hWnd))
        return 0;
    LRESULT lAnswer = 0;
    if (Msg == WM_COPYDATA && lParam) {
        const auto* pSent = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        win::CopyDataRecord record;
        record.hwnd = hWnd;
        record.dwData = pSent->dwData;
        record.flags = fuFlags;
        record.timeout = uTimeout;
        if (pSent->lpData && pSent->cbData)
            record.bytes.assign(static_cast<const uint8_t*>(pSent->lpData),
                                static_cast<const uint8_t*>(pSent->lpData) + pSent->cbData);
        // Recorded before delivery, so sends made by the receiver while it handles this one are
        // listed after it.
        Records().push_back(record);
        // The receiver gets its own copy, as another process would.
        std::vector<uint8_t> copy = record.bytes;
        COPYDATASTRUCT received;
        received.dwData = pSent->dwData;
        received.cbData = static_cast<DWORD>(copy.size());
        // Valid only until SendMessageW returns; the receiver must copy what it keeps.
        received.lpData = copy.empty() ? nullptr : copy.data();
        lAnswer = SendMessageW(hWnd, Msg, wParam, reinterpret_cast<LPARAM>(&received));
    } else {
        lAnswer = SendMessageW(hWnd, Msg, wParam, lParam);
    }
    if (lpdwResult)
        *lpdwResult = static_cast<DWORD_PTR>(lAnswer);
    return 1;
}

namespace win {
const std::vector<CopyDataRecord>& CopiedData()
{
    return Records();
}
void ClearCopiedData()
{
    Records().clear();
}
} // namespace win
