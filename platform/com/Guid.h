// GUIDs: the 16-byte identifiers of classes and interfaces, with the
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" text form that registry scripts use.
#pragma once

#include "com/Types.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct GUID
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool InlineIsEqualGUID(REFGUID a, REFGUID b) { return a == b; }

constexpr GUID GUID_NULL{};

namespace com {

// Parses "{...}" or the bare 36-character form; nullopt on any malformed text.
std::optional<GUID> ParseGuid(std::string_view text);
std::optional<GUID> ParseGuid(std::u16string_view text);

// Builds a GUID from its text at compile-time-free call sites; asserts nothing,
// returns GUID_NULL for malformed text (used for the fixed ids of interfaces).
GUID MakeGuid(std::string_view text);

// Upper-case "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string GuidToString(REFGUID guid);
std::u16string GuidToWString(REFGUID guid);

} // namespace com

struct GuidHash
{
    size_t operator()(const GUID& g) const noexcept
    {
        uint64_t a, b;
        std::memcpy(&a, &g, 8);
        std::memcpy(&b, reinterpret_cast<const char*>(&g) + 8, 8);
        return std::hash<uint64_t>()(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};

// Ties an interface type to its IID: specialise through KH_DECLARE_IID.
template <class T> struct InterfaceId;

#define KH_DECLARE_IID(Interface, text)                                                                       \
    template <> struct InterfaceId<Interface>                                                                \
    {                                                                                                        \
        static const IID& Get()                                                                              \
        {                                                                                                    \
            static const IID id = com::MakeGuid(text);                                                       \
            return id;                                                                                       \
        }                                                                                                    \
    }

template <class T> inline const IID& IidOf() { return InterfaceId<T>::Get(); }
