// libFuzzer target: ParseLaunchCommand on arbitrary UTF-16 text. Beyond not
// crashing, a parse must be repeatable and leave the record's invariants.
#include "module/LaunchParams.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes make one UTF-16 unit and an odd last byte is dropped, so 5 bytes give 2 units.
    // Copying avoids reading data at an unsuitable alignment.
    std::u16string text(size / 2, u'\0');
    if (!text.empty())
        std::memcpy(text.data(), data, text.size() * 2);
    // Two separate records parse the same text, so a result that depends on leftover state can
    // show up as a difference.
    LaunchParams a, b;
    a.ParseLaunchCommand(text, TRUE);
    b.ParseLaunchCommand(text, TRUE);
    if (a.strVideoId != b.strVideoId || a.nPlayKind != b.nPlayKind || a.nStart != b.nStart ||
        a.dwCommand != b.dwCommand || a.imageLink.strHead != b.imageLink.strHead)
        std::abort();
    switch (a.nPlayKind) {
    case 0:
    case 1:
    case 8:
    case 9:
    case 10:
        break;
    default:
        std::abort();
    }
    // An empty id passes; otherwise only ASCII letters and digits may remain.
    for (char16_t c : a.strVideoId)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            std::abort();
    if (!a.strSid.empty())
        for (char16_t c : a.strSid)
            if (c < u'0' || c > u'9')
                std::abort();
    return 0;
}
