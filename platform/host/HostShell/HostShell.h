// Stand-in of the host's service hub library (HostShell): configuration,
// statistics, the command object, host URL commands, sink bookkeeping and
// object creation from a sibling library file. Every call that the component
// makes is recorded (HostShellRecorder.h) so that tests and the demo host can
// see what the host received. UI thread unless stated.
#pragma once

#include "HostShell/HostCommand.h"
#include "com/Unknown.h"

#include <string>

struct IStatistic;
struct IAllVideoInfo;

// Configuration by (section, key, default, store kind). Store kind 0 is the
// user's settings file, store kind 1 the installation's "nuvaro.ini"; both lie
// in the host's data folder (hostshell::SetHostDataFolder).
LONG GetConfigInt(LPCWSTR pszSection, LPCWSTR pszKey, LONG lDefault, LONG lStoreKind);
DWORD GetConfigDword(LPCWSTR pszSection, LPCWSTR pszKey, DWORD dwDefault, LONG lStoreKind);
std::u16string GetConfigString(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault, LONG lStoreKind);
BOOL WriteConfigInt(LPCWSTR pszSection, LPCWSTR pszKey, LONG lValue, LONG lStoreKind);
BOOL WriteConfigDword(LPCWSTR pszSection, LPCWSTR pszKey, DWORD dwValue, LONG lStoreKind);
BOOL WriteConfigString(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue, LONG lStoreKind);
// The host's installation folder (the data folder here) with a trailing backslash.
std::u16string GetNUInstallDir();

// A referenced statistics object, or null (S_FALSE) while the host has none.
HRESULT GetStatisticInst(IStatistic** ppStatistic);
// 1 while the host runs in its mini mode.
LONG GetMiniModeGStatus();

void CheckAdvise(LPCWSTR pszTag);
void CheckUnadvise(LPCWSTR pszTag);

// Creates a COM object from a library file: a name without a backslash is taken
// from the folder of the calling host module (the HostShell library's folder);
// "X.dll" and "X" load libX.so.
HRESULT FileCoCreateInstance(LPCWSTR pszFile, REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext,
                             REFIID riid, void** ppv);

// The main player's all-video information with an added reference, or null.
IAllVideoInfo* NU_GetCurrentIAllVideoInfo();

// The player's sub-windows that the host keeps track of, by kind; a null window
// removes the kind's registration. Recorded (hostshell::RecordedPlayerSubWindows).
void NU_SetPlayerSubWindow(LONG lKind, HWND hWnd);
// The window the host keeps for a kind, or null.
HWND NU_GetPlayerSubWindow(LONG lKind);

// A control-bar pop-up (volume, definition, settings) was shown or hidden.
// Recorded (hostshell::RecordedCtrlPopWndVisible).
void SetCtrlPopWndVisible(bool bVisible);
