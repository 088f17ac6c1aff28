// The host's user-data object over values that tests and the demo host set;
// every object of the library answers from the same values.
#include "UserDataLib/UserDataControl.h"
#include "common/HostClassFactory.h"

#include "com/Bstr.h"
#include "com/Guid.h"
#include "hostapi/UserData.h"

#include <mutex>

namespace {

// One lock guards both other fields; the functions below hold it just for their own read or write.
struct State
{
    std::mutex mutex;
    userdata::UserValues values;
    bool available = true;
};

State& GetState()
{
    static State* s = new State; // objects may outlive static destruction
    return *s;
}

class CUserData final : public hostlib::TComObject<IUserData>
{
public:
    HRESULT GetMainLoginType(BSTR* pbsType) override
    {
        return Text(&userdata::UserValues::mainLoginType, pbsType);
    }
    HRESULT GetMyData(BSTR* pbsData) override { return Text(&userdata::UserValues::myData, pbsData); }
    HRESULT GetOpenId(BSTR* pbsOpenId) override { return Text(&userdata::UserValues::openId, pbsOpenId); }
    HRESULT GetUserTypeText(BSTR* pbsType) override
    {
        return Text(&userdata::UserValues::userTypeText, pbsType);
    }
    // Works on one copy of the values, so the failure flag and the state come from the same
    // moment. With vipState 3 and vipStateFails true the caller gets 0 and E_FAIL.
    HRESULT GetVipState(LONG* plState) override
    {
        if (!plState)
            return E_POINTER;
        userdata::UserValues values = userdata::Values();
        *plState = values.vipStateFails ? 0 : values.vipState;
        return values.vipStateFails ? E_FAIL : S_OK;
    }

private:
    // Shared body of the text getters: the member pointer picks the field. Values() returns a
    // temporary copy that lives to the end of the statement, so the string is still there while it
    // is turned into a BSTR, which the caller must free.
    static HRESULT Text(std::u16string userdata::UserValues::*field, BSTR* pbs)
    {
        if (!pbs)
            return E_POINTER;
        *pbs = SysAllocStringView(userdata::Values().*field);
        return S_OK;
    }
};

HRESULT CreateUserData(REFIID riid, void** ppv)
{
    {
        // The block ends before the object is made, so the lock is not held during creation.
        // Availability is tested only here: objects handed out earlier keep answering after
        // SetAvailable(false).
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        if (!s.available)
            return E_FAIL;
    }
    return hostlib::CreateComObject<CUserData>(riid, ppv);
}

} // namespace

namespace userdata {

void SetValues(const UserValues& values)
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.values = values;
}

// The copy is made before the guard lets go of the lock, so callers can read it without one.
UserValues Values()
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.values;
}

void SetAvailable(bool available)
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.available = available;
}

void Reset()
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.values = UserValues();
    s.available = true;
}

} // namespace userdata

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            void** ppv)
{
    static const CLSID served = com::MakeGuid(kUserDataClassId);
    return hostlib::GetOneClassObject(rclsid, served, &CreateUserData, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return S_FALSE;
}
