// The host's picture data service (DataServiceLib): fetches a picture URL into
// the host's picture cache and tells the caller the local file. Called and
// answered on the UI thread; the download itself runs away from it.
#pragma once

#include "com/Unknown.h"

struct IPicDataCallback : IUnknown
{
    // localFile is empty when the picture could not be fetched; flag is 1 for a
    // fresh download, 0 for a failure.
    virtual HRESULT OnGetPicDataFinished(LONG lCookie, BSTR bstrUrl, BSTR bstrLocalFile, LONG lFlag) = 0;
};
KH_DECLARE_IID(IPicDataCallback, "{27EAADF3-A14F-48F8-80E8-E6971F059510}");

struct IPicDataService : IUnknown
{
    // Answers at once with *pbPending 0 and the cached file (or an empty one on
    // an immediate failure), or with *pbPending 1 and later through the
    // callback. The callback is kept without a reference until it answers or
    // RemoveCallback drops it.
    virtual HRESULT GetPicData(LONG lCookie, BSTR bstrUrl, IPicDataCallback* pCallback, BOOL* pbPending,
                               BSTR* pbstrLocalFile, LONG lReserved1, LONG lReserved2) = 0;
    virtual HRESULT RemoveCallback(IPicDataCallback* pCallback) = 0;
};
KH_DECLARE_IID(IPicDataService, "{EA5257DD-191A-428D-BCA9-F35A6639E5B3}");

namespace hostapi {
inline const CLSID& CLSID_PicDataService()
{
    static const CLSID id = com::MakeGuid("{0D0CCA30-EF82-485F-93E6-891DF7F72223}");
    return id;
}
} // namespace hostapi
