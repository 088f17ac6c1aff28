// Test and demo-host side of the HostShell stand-in: what the host received,
// and the switches that decide what the host answers. Thread-safe.
#pragma once

#include "com/Variant.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct IAllVideoInfo;

namespace hostshell {

struct RecordedCommand
{
    std::u16string text;
    bool asynchronous = false; // AsynOpenSSO rather than OpenNuvaro
    bool accepted = false;     // what OpenNuvaro answered
};

struct RecordedConfigWrite
{
    std::u16string section;
    std::u16string key;
    std::u16string value; // as written to the file
    LONG storeKind = 0;
};

enum class StatisticCall
{
    Report,
    ReportEvent,
    ReportEventSeq
};

struct RecordedStatistic
{
    StatisticCall call = StatisticCall::Report;
    LONG kind = 0;                     // Report only
    std::u16string text;               // Report only
    std::vector<std::u16string> event; // page, module, area, element, action, extra
    std::u16string seq;                // ReportEventSeq only
};

struct RecordedElementReport
{
    std::u16string method; // "SetPageParam", "SetElementId", ...
    IUnknown* target = nullptr;
    std::u16string key;   // the key, the id, or empty
    std::u16string value; // the value, the policy as decimal, or empty
};

struct RecordedCommandCall
{
    std::u16string method; // "BeginUse", "EndUse", "RegisterAdviseCookie", "UnregisterAdviseCookie"
    LONG value = 0;        // the flag, the cookie or the registration id
};

std::vector<RecordedCommand> RecordedCommands();
std::vector<RecordedConfigWrite> RecordedConfigWrites();
std::vector<RecordedStatistic> RecordedStatistics();
std::vector<RecordedElementReport> RecordedElementReports();
std::vector<RecordedCommandCall> RecordedCommandCalls();
std::vector<std::u16string> RecordedAdvises();   // CheckAdvise tags
std::vector<std::u16string> RecordedUnadvises(); // CheckUnadvise tags

// Clears every recording and restores the default answers: statistics object,
// command object and element reporter present, OpenNuvaro accepts, normal mode,
// registration ids counted from 1, no current video. Leaves files alone.
void Reset();

// The host data folder (a Linux path); default: $KH_TEST_TMP/hostdata-<pid> when set,
// else the folder of the HostShell library.
void SetHostDataFolder(const std::string& folder);
std::string HostDataFolder();
// The file behind a store kind (a Linux path).
std::string ConfigFilePath(LONG storeKind);

// Called with one readable line for every recorded call (for the demo host to
// print); Reset keeps it. It runs under the stand-in's lock: it must not wait
// for another thread that calls HostShell.
void SetRecordObserver(std::function<void(const std::u16string&)> observer);

void SetStatisticAvailable(bool available);
void SetCommandObjectAvailable(bool available);
void SetMiniMode(LONG status);
// Decides what OpenNuvaro answers; default: accept everything.
void SetOpenNuvaroAccepts(bool accept);
// The handler hears OpenNuvaro commands (its answer is OpenNuvaro's) and
// AsynOpenSSO commands (its answer unused); it runs unlocked.
void SetOpenNuvaroHandler(std::function<bool(const std::u16string&)> handler);
// Registration id that RegisterAdviseCookie gives next; 0 makes it give none.
void SetNextRegistrationId(LONG id);
void SetCurrentAllVideoInfo(IAllVideoInfo* info);
// A host all-video information object over named values ("vid", "cid", ...),
// with a single-video object of the same values unless told otherwise; the
// caller gets one reference.
IAllVideoInfo* CreateAllVideoInfo(const std::map<std::u16string, std::u16string>& values, LONG kind = 1,
                                  bool withCurrentVideo = true);
// One definition of the host's video; a missing one leaves its index empty.
struct HostVideoFormat
{
    std::u16string name;
    std::u16string textA;
    std::u16string textB;
    LONG vipFlag = 0;
    LONG enhance = 0;
    bool missing = false;
};
// What the single-video object answers beyond its named values.
struct HostVideoPlay
{
    LONG playType = 1;
    std::vector<HostVideoFormat> formats;
    LONG headTime = 0, tailTime = 0; // skip points in seconds
};
IAllVideoInfo* CreateAllVideoInfo(const std::map<std::u16string, std::u16string>& values, LONG kind,
                                  bool withCurrentVideo, const HostVideoPlay& play);

// Fires an event of _INuvaroCommandEvents at every advised sink. Arguments in
// natural order (the first argument first); returns how many sinks were called.
size_t FireCommandEvent(DISPID dispid, const std::vector<CComVariant>& args);
size_t FireNetConnectionChanged(bool connected);
// Sinks currently advised on the command object's connection point.
size_t CommandSinkCount();

// Places the recording element reporter into the process's shared record,
// creating and publishing the record when no module has yet. Reset does it too.
void InstallElementReporter();
// Unavailable: the record's reporter word is null.
void SetElementReporterAvailable(bool available);
// The session values the reporter gives ("usid", "app_start_time", "ctime",
// "tab_experiment_id", "wifi_mac", "wifi_ssid"); empty until set.
void SetElementReporterValue(const std::u16string& name, const std::u16string& value);

// NU_SetPlayerSubWindow calls in order, and the window each kind has now.
struct RecordedPlayerSubWindow
{
    LONG kind = 0;
    HWND hwnd = nullptr;
};
std::vector<RecordedPlayerSubWindow> RecordedPlayerSubWindows();
HWND PlayerSubWindow(LONG kind);
void ClearPlayerSubWindows();

// SetCtrlPopWndVisible calls in order.
std::vector<bool> RecordedCtrlPopWndVisible();
void ClearCtrlPopWndVisible();

} // namespace hostshell
