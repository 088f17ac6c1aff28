/*
 * Gives each message name a number and finds the name again from the number. Registration looks
 * the name up by its upper-case form in ids and, when it is new, keeps the caller's spelling in
 * names; both maps and the counter change under one mutex.
 */
#include "win/RegisteredMessages.h"

#include "win/LastError.h"

#include <map>
#include <mutex>

namespace {

struct Table
{
    std::mutex mutex;
    std::map<std::u16string, UINT> ids; // by upper-case name
    std::map<UINT, std::u16string> names;
    UINT next = 0xC000;
};

Table& T()
{
    static Table* t = new Table; // lives as long as the process
    return *t;
}

std::u16string Upper(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    return out;
}

} // namespace

UINT RegisterWindowMessageW(LPCWSTR lpString)
{
    if (!lpString || !*lpString) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string name(lpString);
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto [it, added] = t.ids.emplace(Upper(name), 0);
    if (added) {
        if (t.next > 0xFFFF) {
            // The emplace above already stored 0 under this name; left there, the next call would
            // find it and return 0 without setting an error.
            t.ids.erase(it);
            SetLastError(8); // ERROR_NOT_ENOUGH_MEMORY
            return 0;
        }
        it->second = t.next++;
        t.names[it->second] = name;
    }
    return it->second;
}

namespace win {

std::u16string RegisteredMessageName(UINT id)
{
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.names.find(id);
    return it == t.names.end() ? std::u16string() : it->second;
}

} // namespace win
