// The classes DataServiceLib's DllGetClassObject hands out. Each service's source
// file registers its class with a static DataServiceClassRegistrar, so a file
// added to this folder joins the library without touching the others:
//   static dataservice::DataServiceClassRegistrar s_reg("{CLSID}", &hostlib::CreateComObject<CMyService>);
#pragma once

#include "common/HostClassFactory.h"

namespace dataservice {

void RegisterServiceClass(const CLSID& clsid, hostlib::CreateFn create);
hostlib::CreateFn FindServiceClass(const CLSID& clsid);

struct DataServiceClassRegistrar
{
    DataServiceClassRegistrar(const char* clsid, hostlib::CreateFn create)
    {
        RegisterServiceClass(com::MakeGuid(clsid), create);
    }
};

} // namespace dataservice
