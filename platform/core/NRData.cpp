#include "core/NRData.h"
#include "com/TComObject.h"
#include "core/Utf.h"

#include <charconv>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace core {
namespace {

struct InterfaceValue
{
    IID iid;
    CComPtr<IUnknown> object;
};

using Value = std::variant<LONGLONG, bool, std::u16string, CComPtr<INRData>, InterfaceValue>;

class CNRData final : public com::TComObject<INRData>
{
public:
    // INRData
    HRESULT PutIntW(LPCWSTR name, LONGLONG v) override { return Put(W(name), v); }
    HRESULT PutIntA(LPCSTR name, LONGLONG v) override { return Put(A(name), v); }
    HRESULT GetIntW(LPCWSTR name, LONGLONG* out) override { return GetInt(W(name), out); }
    HRESULT GetIntA(LPCSTR name, LONGLONG* out) override { return GetInt(A(name), out); }
    HRESULT GetIntDef(LPCWSTR name, int* out, int def) override
    {
        if (!out)
            return E_POINTER;
        LONGLONG v;
        *out = SUCCEEDED(GetInt(W(name), &v)) ? int(v) : def;
        return S_OK;
    }
    HRESULT PutBoolW(LPCWSTR name, BOOL v) override { return Put(W(name), bool(v)); }
    HRESULT GetBoolW(LPCWSTR name, BOOL* out) override
    {
        if (!out)
            return E_POINTER;
        LONGLONG v;
        if (FAILED(GetInt(W(name), &v)))
            return E_FAIL;
        *out = v ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT PutStringW(LPCWSTR name, LPCWSTR v) override { return Put(W(name), std::u16string(v ? v : u"")); }
    HRESULT PutStringA(LPCSTR name, LPCSTR v) override { return Put(A(name), FromUtf8(v ? v : "")); }
    HRESULT GetStringW(LPCWSTR name, BSTR* out) override { return GetString(name, out); }
    HRESULT GetString(LPCWSTR name, BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        std::u16string text;
        if (!Text(W(name), text))
            return S_FALSE;
        *out = SysAllocStringView(text);
        return S_OK;
    }
    HRESULT GetStringDef(BSTR name, BSTR* out, BSTR def) override
    {
        if (!out)
            return E_POINTER;
        std::u16string text;
        *out = Text(std::u16string(BstrView(name)), text) ? SysAllocStringView(text)
                                                          : SysAllocStringView(BstrView(def));
        return S_OK;
    }
    HRESULT PutDataW(LPCWSTR name, INRData* v) override { return PutData(W(name), v); }
    HRESULT PutDataA(LPCSTR name, INRData* v) override { return PutData(A(name), v); }
    HRESULT GetDataW(LPCWSTR name, INRData** out) override { return GetData(W(name), out); }
    HRESULT GetDataA(LPCSTR name, INRData** out) override { return GetData(A(name), out); }
    HRESULT PutInterfaceW(LPCWSTR name, REFIID iid, IUnknown* v) override
    {
        return Put(W(name), InterfaceValue{iid, CComPtr<IUnknown>(v)});
    }
    HRESULT GetInterfaceW(LPCWSTR name, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        auto it = m_values.find(W(name));
        if (it == m_values.end())
            return E_FAIL;
        if (auto* i = std::get_if<InterfaceValue>(&it->second); i && i->object)
            return i->object->QueryInterface(iid, out);
        if (auto* d = std::get_if<CComPtr<INRData>>(&it->second); d && *d)
            return (*d)->QueryInterface(iid, out);
        return E_NOINTERFACE;
    }
    HRESULT HasValueW(LPCWSTR name) override { return m_values.count(W(name)) ? S_OK : S_FALSE; }
    HRESULT RemoveValueW(LPCWSTR name) override { return m_values.erase(W(name)) ? S_OK : S_FALSE; }

    HRESULT GetCount(int* out) override
    {
        if (!out)
            return E_POINTER;
        *out = int(m_items.size());
        return S_OK;
    }
    HRESULT GetItem(int index, INRData** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (index < 0 || size_t(index) >= m_items.size())
            return S_FALSE;
        return m_items[size_t(index)].CopyTo(out);
    }
    HRESULT AddItem(INRData* item) override
    {
        auto* node = dynamic_cast<CNRData*>(item);
        if (!node)
            return E_INVALIDARG;
        node->m_holder = this; // weak: a list outlives the references its items hand out only while held
        node->m_index = int(m_items.size());
        m_items.emplace_back(item);
        return S_OK;
    }
    HRESULT GetIndex(int* out) override
    {
        if (!out)
            return E_POINTER;
        *out = m_index;
        return S_OK;
    }
    HRESULT GetControlList(INRData** out) override
    {
        if (!out)
            return E_POINTER;
        *out = m_holder;
        if (m_holder)
            m_holder->AddRef();
        return S_OK;
    }
    HRESULT ClearItems() override
    {
        auto items = std::move(m_items);
        m_items.clear();
        for (auto& i : items)
            if (auto* node = dynamic_cast<CNRData*>(i.p))
                node->m_holder = nullptr;
        return S_OK;
    }
    HRESULT PutSubData(int key, INRData* v) override
    {
        m_sub[key] = v;
        return S_OK;
    }
    HRESULT GetSubData(int key, INRData** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        auto it = m_sub.find(key);
        return it == m_sub.end() ? S_FALSE : it->second.CopyTo(out);
    }

private:
    ~CNRData() override
    {
        for (auto& i : m_items)
            if (auto* node = dynamic_cast<CNRData*>(i.p))
                node->m_holder = nullptr;
    }

    static std::u16string W(LPCWSTR n) { return n ? std::u16string(n) : std::u16string(); }
    static std::u16string A(LPCSTR n) { return FromUtf8(n ? n : ""); }

    HRESULT Put(std::u16string name, Value v)
    {
        m_values[std::move(name)] = std::move(v);
        return S_OK;
    }
    HRESULT PutData(std::u16string name, INRData* v) { return Put(std::move(name), CComPtr<INRData>(v)); }
    HRESULT GetData(const std::u16string& name, INRData** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        auto it = m_values.find(name);
        if (it == m_values.end())
            return E_FAIL;
        auto* d = std::get_if<CComPtr<INRData>>(&it->second);
        return d ? d->CopyTo(out) : E_FAIL;
    }
    HRESULT GetInt(const std::u16string& name, LONGLONG* out)
    {
        if (!out)
            return E_POINTER;
        auto it = m_values.find(name);
        if (it == m_values.end())
            return E_FAIL;
        if (auto* n = std::get_if<LONGLONG>(&it->second)) {
            *out = *n;
            return S_OK;
        }
        if (auto* b = std::get_if<bool>(&it->second)) {
            *out = *b ? 1 : 0;
            return S_OK;
        }
        if (auto* s = std::get_if<std::u16string>(&it->second)) {
            std::string narrow = ToUtf8(*s);
            LONGLONG v = 0;
            auto [p, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), v);
            if (ec != std::errc() || p != narrow.data() + narrow.size() || narrow.empty())
                return E_FAIL;
            *out = v;
            return S_OK;
        }
        return E_FAIL;
    }
    bool Text(const std::u16string& name, std::u16string& out)
    {
        auto it = m_values.find(name);
        if (it == m_values.end())
            return false;
        if (auto* s = std::get_if<std::u16string>(&it->second)) {
            out = *s;
            return true;
        }
        if (auto* n = std::get_if<LONGLONG>(&it->second)) {
            out = FromUtf8(std::to_string(*n));
            return true;
        }
        if (auto* b = std::get_if<bool>(&it->second)) {
            out = *b ? u"1" : u"0";
            return true;
        }
        return false;
    }

    std::map<std::u16string, Value> m_values;
    std::vector<CComPtr<INRData>> m_items;
    std::map<int, CComPtr<INRData>> m_sub;
    CNRData* m_holder = nullptr;
    int m_index = -1;
};

} // namespace

HRESULT CreateNRData(INRData** out)
{
    if (!out)
        return E_POINTER;
    *out = new CNRData;
    (*out)->AddRef();
    return S_OK;
}

CComPtr<INRData> NewNRData()
{
    CComPtr<INRData> p;
    CreateNRData(&p);
    return p;
}

} // namespace core
