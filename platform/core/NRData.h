// INRData: the core library's data bag, a reference-counted node of named
// values (integers, booleans, texts, nested bags, interfaces), an ordered list
// of child items and numbered sub-bags. The KP framework passes event data in
// it, and the host's channel data is a tree of it. Not thread-safe: UI thread.
#pragma once

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/Unknown.h"

#include <functional>

struct INRData : IUnknown
{
    // Named values; wide (W) and narrow (A) names share one namespace.
    virtual HRESULT PutIntW(LPCWSTR name, LONGLONG value) = 0;
    virtual HRESULT PutIntA(LPCSTR name, LONGLONG value) = 0;
    // Absent or not a number: E_FAIL and *out untouched.
    virtual HRESULT GetIntW(LPCWSTR name, LONGLONG* out) = 0;
    virtual HRESULT GetIntA(LPCSTR name, LONGLONG* out) = 0;
    virtual HRESULT GetIntDef(LPCWSTR name, int* out, int def) = 0;
    virtual HRESULT PutBoolW(LPCWSTR name, BOOL value) = 0;
    virtual HRESULT GetBoolW(LPCWSTR name, BOOL* out) = 0;
    virtual HRESULT PutStringW(LPCWSTR name, LPCWSTR value) = 0;
    virtual HRESULT PutStringA(LPCSTR name, LPCSTR utf8) = 0;
    // Absent: S_FALSE and a null BSTR.
    virtual HRESULT GetStringW(LPCWSTR name, BSTR* out) = 0;
    virtual HRESULT GetString(LPCWSTR name, BSTR* out) = 0;
    virtual HRESULT GetStringDef(BSTR name, BSTR* out, BSTR def) = 0;
    virtual HRESULT PutDataW(LPCWSTR name, INRData* value) = 0;
    virtual HRESULT PutDataA(LPCSTR name, INRData* value) = 0;
    virtual HRESULT GetDataW(LPCWSTR name, INRData** out) = 0;
    virtual HRESULT GetDataA(LPCSTR name, INRData** out) = 0;
    virtual HRESULT PutInterfaceW(LPCWSTR name, REFIID iid, IUnknown* value) = 0;
    // Queries the stored object for iid.
    virtual HRESULT GetInterfaceW(LPCWSTR name, REFIID iid, void** out) = 0;
    virtual HRESULT HasValueW(LPCWSTR name) = 0; // S_OK or S_FALSE
    virtual HRESULT RemoveValueW(LPCWSTR name) = 0;

    // List of child items; a child knows its index and the list that holds it.
    virtual HRESULT GetCount(int* out) = 0;
    virtual HRESULT GetItem(int index, INRData** out) = 0; // out of range: S_FALSE, null
    virtual HRESULT AddItem(INRData* item) = 0;
    virtual HRESULT GetIndex(int* out) = 0;
    virtual HRESULT GetControlList(INRData** out) = 0; // the holder one level up, or null
    virtual HRESULT ClearItems() = 0;

    // Numbered nested bags.
    virtual HRESULT PutSubData(int key, INRData* value) = 0;
    virtual HRESULT GetSubData(int key, INRData** out) = 0;
};
KH_DECLARE_IID(INRData, "{5E0A3C0B-6F5D-4B53-9C34-7A3D62E1B0A1}");

namespace core {

HRESULT CreateNRData(INRData** out);
CComPtr<INRData> NewNRData();

// Appends count items that are made when first read, the i-th of them by
// make(i): for lists of thousands of items that few ever read. Made or not, they
// count, and each is made once. E_INVALIDARG for a bag this library did not make.
HRESULT AddLazyItems(INRData* list, int count, std::function<CComPtr<INRData>(int)> make);
// Puts item at index in place of the item there, which leaves the list.
HRESULT SetItem(INRData* list, int index, INRData* item);

} // namespace core
