// The library's COM entry points.
#include "DataServiceLib/DataServiceBackend.h"
#include "DataServiceLib/DataServiceClassTable.h"

#include <map>
#include <mutex>

namespace dataservice {
namespace {

// The lock covers each lookup and insert, so classes can be registered and looked up from
// different threads.
struct ClassTable
{
    std::mutex lock;
    std::map<CLSID, hostlib::CreateFn> classes;
};

ClassTable& Table()
{
    // Built on first use because registrars in other source files run during static
    // initialisation, whose order between files C++ does not fix. It is never deleted, so it also
    // outlasts static destructors.
    static ClassTable* s_table = new ClassTable(); // used by static registrars of every file
    return *s_table;
}

} // namespace

void RegisterServiceClass(const CLSID& clsid, hostlib::CreateFn create)
{
    std::lock_guard<std::mutex> guard(Table().lock);
    // Registering the same CLSID again replaces the earlier create function.
    Table().classes[clsid] = create;
}

hostlib::CreateFn FindServiceClass(const CLSID& clsid)
{
    std::lock_guard<std::mutex> guard(Table().lock);
    auto it = Table().classes.find(clsid);
    return it == Table().classes.end() ? nullptr : it->second;
}

} // namespace dataservice

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    hostlib::CreateFn create = dataservice::FindServiceClass(rclsid);
    // An unregistered CLSID is refused before the backend instance is touched. Both refusals
    // return the same code with *ppv already null.
    if (!create || !dataservice::CDataServiceBackend::Instance().IsClassAvailable(rclsid))
        return CLASS_E_CLASSNOTAVAILABLE;
    return hostlib::CSimpleClassFactory::Create(create, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return S_FALSE; // services hold process-wide state
}
