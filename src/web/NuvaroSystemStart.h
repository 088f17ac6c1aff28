// CNuvaroSystemStart: switches the host's start with the system on or off (the
// "nuvaro" value under the Run key) and answers whether it is on. The write is
// delayed by half a second through a timer of its own message window; the host's
// notification window is told of a switch-on at once. Owned by its web view;
// a pending write dies with it. UI thread only.
#pragma once

#include "web/MessageWindow.h"

#include <string>

class CNuvaroSystemStart : public Helpers::GUI::MessageWindow
{
public:
    CNuvaroSystemStart();
    ~CNuvaroSystemStart() override;

    void SetAutoRun(bool bOn);
    bool IsAutoRun();

    // The value written: the quoted host program and "-system_startup".
    static std::u16string StartCommandLine();
    // Major version above 5, cached after the first successful reading.
    static bool IsVistaOrLater();
    static void ResetVersionCacheForTests();

private:
    LRESULT OnTimer(UINT nMessage, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    void _SetSystemStart(bool bOn);
    static void NotifyMiniAutoRun(bool bOn);
};

// The host's notification window class and the record it receives (608 bytes).
inline constexpr char16_t kNotifyMsgWindowClass[] = u"NOTIFY_MSG{F809C224-EB27-48ba-AA7F-EF465B073B73}";
inline constexpr char16_t kRunKeyPath[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char16_t kRunValueName[] = u"nuvaro";
