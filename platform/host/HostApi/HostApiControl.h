// Test and demo-host side of the HostApi stand-in: the notices the component
// published, the subscriptions it holds, and notices sent from the host's side.
// UI thread (guarded, so a reader on another thread sees whole records).
#pragma once

#include "com/Types.h"

#include <string>
#include <vector>

struct IObserver;

namespace hostapicontrol {

struct RecordedNotice
{
    std::u16string name;
    std::u16string value;
    IObserver* sender = nullptr; // as given; compare only, never call
    IObserver* second = nullptr;
};

// NotifyObservers calls on any centre object, in order.
std::vector<RecordedNotice> RecordedNotices();
// The names an observer is subscribed to, in subscription order.
std::vector<std::u16string> SubscribedNames(IObserver* pObserver);
size_t SubscriberCount(const std::u16string& name);
// A notice from another module of the host: delivered like NotifyObservers
// (with the flag given), not recorded. Returns how many observers heard it.
size_t Publish(const std::u16string& name, const std::u16string& value, bool bFlag = false);
// While unavailable, creating a centre object fails (the library answers E_FAIL).
void SetObserverCenterAvailable(bool available);
// Forgets records and subscriptions; the centre becomes available again.
void Reset();

// The web API object: URL commands given to OpenCommandUrl, in order.
std::vector<std::u16string> RecordedCommandUrls();
// The out value OpenCommandUrl answers with (0, the host took it, by default).
void SetCommandUrlResult(LONG result);
// While unavailable, creating a web API object fails (E_FAIL).
void SetHostWebApiAvailable(bool available);
// What the web API object answers beyond commands. A missing text is answered
// S_FALSE with a null text.
struct HostWebApiValues
{
    LONG version = 0;
    LONG protocolVersion = 0;
    std::u16string versionDescription;
    bool versionDescriptionMissing = false;
    std::u16string faceFolder;
    std::u16string webTemplFolder;
    LONG downloadCount = 0;
};
void SetHostWebApiValues(const HostWebApiValues& values);
// The login and logout calls, in order: "LoginNuvaro()", "LoginNuvaroWithPay(text)",
// "LoginWithTalkoraPay(text)", "LogoutNuvaro()".
std::vector<std::u16string> RecordedWebApiCalls();
// Forgets commands and calls; the object becomes available, answers 0 and
// the default values again.
void ResetHostWebApi();

} // namespace hostapicontrol
