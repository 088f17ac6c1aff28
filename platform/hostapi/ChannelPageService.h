// The catalogue plug-in's page services (CatalogPluginLib): IChannelPageService
// loads a channel's first page into the channel-list store, IChannelPagePreloader
// appends a further page of rooms to a column. Both answer later, on the UI
// thread, through the IPbkModelCallback they were given.
#pragma once

#include "hostapi/PbkModelCallback.h"

struct IChannelPageService : IUnknown
{
    virtual HRESULT RequestChannelPage(LONG lKind, BSTR bstrChannelId, BSTR bstrPageId, LONG lFlag1,
                                       LONG lFlag2, LONG lFlag3, LONG lFlag4, LONG lFlag5, LONG lFlag6,
                                       BSTR bstrPageContext, IPbkModelCallback* pCallback, LONG lFlag7,
                                       LONG lArea, UINT* puRequestId) = 0;
};
KH_DECLARE_IID(IChannelPageService, "{4E566F41-416A-4F36-A2ED-ABD372AF6AF4}");

struct IChannelPagePreloader : IUnknown
{
    // bstrContext is "strPageContext=..." (next) or "strPrePageContext=..." (previous).
    virtual HRESULT RequestPage(LONG lKind, LONG lArea, BSTR bstrChannelId, BSTR bstrListKey, BSTR bstrEname,
                                BSTR bstrContext, BSTR bstrExtra, LONG lPageSize, LONG lFlag,
                                IPbkModelCallback* pCallback, LONG lFlag2, UINT* puRequestId,
                                BSTR bstrPageType, BOOL bNext) = 0;
};
KH_DECLARE_IID(IChannelPagePreloader, "{EE3304BB-EBFA-4A14-9290-75B998BE7B67}");

namespace hostapi {
inline const CLSID& CLSID_ChannelPageService()
{
    static const CLSID id = com::MakeGuid("{3F844699-56A3-4282-ADA1-9AAE97A97AF0}");
    return id;
}
inline const CLSID& CLSID_ChannelPagePreloader()
{
    static const CLSID id = com::MakeGuid("{2ED60ED0-F690-4FD3-A157-6B7420355DF2}");
    return id;
}
} // namespace hostapi
