/*
 * Implements the data bag as a node with three separate stores: named values, an ordered list of
 * child items, and sub-bags under integer keys. Named values and sub-bags sit in sorted vectors
 * and are found by binary search. The wide and narrow accessors turn their names into one form and
 * meet in the same private helpers, which also convert between integers, booleans and text on
 * reading. Parents own their items, while an item points back to its list without a reference, so
 * code that removes items or destroys a list must clear that pointer. Items may also be added as
 * empty slots that a stored function fills on first read.
 */
#include "core/NRData.h"
#include "com/TComObject.h"
#include "core/Utf.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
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

// Value names are few and repeat in every node of a channel: each is held once, and
// nodes keep a pointer to it (the set never shrinks; its nodes never move).
const std::u16string* Intern(std::u16string_view name)
{
    static std::mutex* mutex = new std::mutex;
    static auto* names = new std::unordered_set<std::u16string>;
    std::lock_guard lock(*mutex);
    return &*names->emplace(name).first;
}

// One named value. Entries are ordered by the text of the name, not by the pointer.
struct Entry
{
    const std::u16string* name;
    Value value;
};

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
        // GetInt writes v only on success, so v is not read uninitialized. An absent name and text
        // that is no number both give def, and the call still returns S_OK.
        LONGLONG v;
        *out = SUCCEEDED(GetInt(W(name), &v)) ? int(v) : def;
        return S_OK;
    }
    // The cast picks the bool alternative; a plain int would be stored as an integer. Any non-zero
    // value therefore reads back as 1.
    HRESULT PutBoolW(LPCWSTR name, BOOL v) override { return Put(W(name), bool(v)); }
    HRESULT GetBoolW(LPCWSTR name, BOOL* out) override
    {
        if (!out)
            return E_POINTER;
        // Goes through GetInt, so integers and numeric text work as well: "2" gives TRUE and "0"
        // FALSE, while "true" fails and leaves *out untouched.
        LONGLONG v;
        if (FAILED(GetInt(W(name), &v)))
            return E_FAIL;
        *out = v ? TRUE : FALSE;
        return S_OK;
    }
    // A null text is stored as an empty one, so the name exists afterwards.
    HRESULT PutStringW(LPCWSTR name, LPCWSTR v) override { return Put(W(name), std::u16string(v ? v : u"")); }
    HRESULT PutStringA(LPCSTR name, LPCSTR v) override { return Put(A(name), FromUtf8(v ? v : "")); }
    HRESULT GetStringW(LPCWSTR name, BSTR* out) override { return GetString(name, out); }
    HRESULT GetString(LPCWSTR name, BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Integers and booleans come back as text too; a nested bag or an interface under this
        // name counts as absent and gives S_FALSE.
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
        // Either way the caller receives a newly allocated string, not def itself.
        std::u16string text;
        *out = Text(BstrView(name), text) ? SysAllocStringView(text) : SysAllocStringView(BstrView(def));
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
        const Value* found = Find(W(name));
        if (!found)
            return E_FAIL;
        // A nested bag can be queried as well as a stored interface. A null object, a number or a
        // text falls through to E_NOINTERFACE.
        if (auto* i = std::get_if<InterfaceValue>(found); i && i->object)
            return i->object->QueryInterface(iid, out);
        if (auto* d = std::get_if<CComPtr<INRData>>(found); d && *d)
            return (*d)->QueryInterface(iid, out);
        return E_NOINTERFACE;
    }
    HRESULT HasValueW(LPCWSTR name) override { return Find(W(name)) ? S_OK : S_FALSE; }
    HRESULT RemoveValueW(LPCWSTR name) override
    {
        auto it = Lower(W(name));
        // Lower gives the first name not less than the one asked for, so equality must be checked:
        // with "a" and "c" stored, "b" lands on "c", which must not be erased.
        if (it == m_values.end() || *it->name != W(name))
            return S_FALSE;
        m_values.erase(it);
        return S_OK;
    }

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
        CComPtr<INRData>& item = m_items[size_t(index)];
        // An empty slot is filled on first read, and the maker counts from its own first item:
        // with 3 items present before the lazy ones, index 5 calls make(2). The result is stored
        // in the slot, so later reads return the same object.
        if (!item && m_pLazy && size_t(index) >= m_pLazy->first) {
            CComPtr<INRData> made = m_pLazy->make(index - int(m_pLazy->first));
            // The list needs its own node type to set the back pointer, so a null or foreign
            // result is replaced by an empty bag.
            if (!dynamic_cast<CNRData*>(made.p))
                made = NewNRData(); // an item is there, as the count says
            Hold(static_cast<CNRData*>(made.p), index);
            item = made;
        }
        return item.CopyTo(out);
    }
    HRESULT AddItem(INRData* item) override
    {
        // The cast refuses null and other implementations of INRData, whose holder and index could
        // not be set.
        auto* node = dynamic_cast<CNRData*>(item);
        if (!node)
            return E_INVALIDARG;
        // The size before the append is the new item's index.
        Hold(node, int(m_items.size()));
        m_items.emplace_back(item);
        return S_OK;
    }
    // Adds count null slots and keeps make for filling them. Nothing is made here unless an
    // earlier maker still has slots open.
    HRESULT AddLazyItems(int count, std::function<CComPtr<INRData>(int)> make)
    {
        if (count <= 0)
            return S_OK;
        // One maker a list: items a second maker would add are made now, by the first.
        if (m_pLazy)
            for (size_t i = m_pLazy->first; i < m_items.size(); ++i) {
                CComPtr<INRData> item;
                // Reading the item is what fills its slot; the reference obtained here is dropped
                // at once.
                GetItem(int(i), &item);
            }
        // first must be taken before the resize, as it marks where the new slots begin.
        m_pLazy = std::make_unique<Lazy>(Lazy{m_items.size(), std::move(make)});
        m_items.resize(m_items.size() + size_t(count));
        return S_OK;
    }
    HRESULT SetItem(int index, INRData* item)
    {
        auto* node = dynamic_cast<CNRData*>(item);
        if (!node || index < 0 || size_t(index) >= m_items.size())
            return E_INVALIDARG;
        // The old item is released from the list before the new one is attached. In this order,
        // putting an item back in its own place leaves its holder set. An unmade lazy slot has no
        // old item, and once filled here it is not made any more.
        if (auto* old = dynamic_cast<CNRData*>(m_items[size_t(index)].p))
            old->m_holder = nullptr;
        Hold(node, index);
        m_items[size_t(index)] = item;
        return S_OK;
    }
    HRESULT GetIndex(int* out) override
    {
        if (!out)
            return E_POINTER;
        *out = m_index;
        return S_OK;
    }
    // An item outside a list gives S_OK with null. Otherwise the caller gets a counted reference,
    // though the item itself holds none.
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
        // The items are moved out first, so their references drop at the return, when the list is
        // already empty and their back pointers are cleared.
        auto items = std::move(m_items);
        m_items.clear();
        // The maker goes too, because its first index refers to the old list.
        m_pLazy.reset();
        for (auto& i : items)
            if (auto* node = dynamic_cast<CNRData*>(i.p))
                node->m_holder = nullptr;
        return S_OK;
    }
    // Stores v under key, replacing what was there. The lower bound is also the insertion point
    // that keeps m_sub sorted for the search in GetSubData.
    HRESULT PutSubData(int key, INRData* v) override
    {
        auto it = std::lower_bound(m_sub.begin(), m_sub.end(), key,
                                   [](const auto& e, int k) { return e.first < k; });
        if (it != m_sub.end() && it->first == key)
            it->second = v;
        else
            m_sub.emplace(it, key, CComPtr<INRData>(v));
        return S_OK;
    }
    HRESULT GetSubData(int key, INRData** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        auto it = std::lower_bound(m_sub.begin(), m_sub.end(), key,
                                   [](const auto& e, int k) { return e.first < k; });
        return it == m_sub.end() || it->first != key ? S_FALSE : it->second.CopyTo(out);
    }

private:
    // Items may outlive the list through references held elsewhere, so their back pointers are
    // cleared before the list is gone.
    ~CNRData() override
    {
        for (auto& i : m_items)
            if (auto* node = dynamic_cast<CNRData*>(i.p))
                node->m_holder = nullptr;
    }

    void Hold(CNRData* node, int index)
    {
        node->m_holder = this; // weak: a list outlives the references its items hand out only while held
        node->m_index = index;
    }

    // A null name is treated as the empty name, here and in A.
    static std::u16string_view W(LPCWSTR n) { return n ? std::u16string_view(n) : std::u16string_view(); }
    // The result is a temporary; a view of it is good only until the end of the calling
    // expression. That is enough, because Put interns the name.
    static std::u16string A(LPCSTR n) { return FromUtf8(n ? n : ""); }

    // Values sorted by name in one vector: a channel holds many thousands of small nodes.
    std::vector<Entry>::iterator Lower(std::u16string_view name)
    {
        return std::lower_bound(m_values.begin(), m_values.end(), name,
                                [](const Entry& e, std::u16string_view n) { return *e.name < n; });
    }
    // The pointer leads into m_values and is good only until a value is added or removed.
    const Value* Find(std::u16string_view name)
    {
        auto it = Lower(name);
        return it != m_values.end() && *it->name == name ? &it->value : nullptr;
    }
    // Replaces an equal name whatever type it held before, so a name has at most one value.
    // Otherwise it inserts at the lower bound, which keeps the vector sorted.
    HRESULT Put(std::u16string_view name, Value v)
    {
        auto it = Lower(name);
        if (it != m_values.end() && *it->name == name)
            it->value = std::move(v);
        else
            m_values.insert(it, Entry{Intern(name), std::move(v)});
        return S_OK;
    }
    HRESULT PutData(std::u16string_view name, INRData* v) { return Put(name, CComPtr<INRData>(v)); }
    HRESULT GetData(std::u16string_view name, INRData** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        const Value* found = Find(name);
        if (!found)
            return E_FAIL;
        auto* d = std::get_if<CComPtr<INRData>>(found);
        return d ? d->CopyTo(out) : E_FAIL;
    }
    // Reads integers, booleans as 1 or 0, and text that is a whole decimal number. *out is written
    // only on success.
    HRESULT GetInt(std::u16string_view name, LONGLONG* out)
    {
        if (!out)
            return E_POINTER;
        const Value* found = Find(name);
        if (!found)
            return E_FAIL;
        if (auto* n = std::get_if<LONGLONG>(found)) {
            *out = *n;
            return S_OK;
        }
        if (auto* b = std::get_if<bool>(found)) {
            *out = *b ? 1 : 0;
            return S_OK;
        }
        if (auto* s = std::get_if<std::u16string>(found)) {
            std::string narrow = ToUtf8(*s);
            LONGLONG v = 0;
            auto [p, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), v);
            // The number must span the entire text: "-12" passes, while "12a", " 12", "" and a
            // value beyond 64 bits fail.
            if (ec != std::errc() || p != narrow.data() + narrow.size() || narrow.empty())
                return E_FAIL;
            *out = v;
            return S_OK;
        }
        return E_FAIL;
    }
    // Gives the text form of a scalar: 42 becomes "42" and true "1", which GetInt reads back as
    // the same number. On false, out is unchanged.
    bool Text(std::u16string_view name, std::u16string& out)
    {
        const Value* found = Find(name);
        if (!found)
            return false;
        if (auto* s = std::get_if<std::u16string>(found)) {
            out = *s;
            return true;
        }
        if (auto* n = std::get_if<LONGLONG>(found)) {
            out = FromUtf8(std::to_string(*n));
            return true;
        }
        if (auto* b = std::get_if<bool>(found)) {
            out = *b ? u"1" : u"0";
            return true;
        }
        return false;
    }

    std::vector<Entry> m_values;
    std::vector<CComPtr<INRData>> m_items;
    std::vector<std::pair<int, CComPtr<INRData>>> m_sub;
    // Items from `first` on that are still null are made by `make` when read.
    struct Lazy
    {
        size_t first;
        std::function<CComPtr<INRData>(int)> make;
    };
    std::unique_ptr<Lazy> m_pLazy;
    // Not counted: a counted pointer would form a cycle with the list's own reference to the item,
    // and neither would be freed.
    CNRData* m_holder = nullptr;
    // Stays -1 until the node is first put into a list.
    int m_index = -1;
};

} // namespace

// The reference added here belongs to the caller.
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

HRESULT AddLazyItems(INRData* list, int count, std::function<CComPtr<INRData>(int)> make)
{
    auto* node = dynamic_cast<CNRData*>(list);
    // An empty function is refused now, since calling it at the first read would throw.
    return node && make ? node->AddLazyItems(count, std::move(make)) : E_INVALIDARG;
}

HRESULT SetItem(INRData* list, int index, INRData* item)
{
    auto* node = dynamic_cast<CNRData*>(list);
    return node ? node->SetItem(index, item) : E_INVALIDARG;
}

} // namespace core
