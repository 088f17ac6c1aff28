// Linked into every test program (kh_test): tests read what the stand-ins
// recorded, so every record keeps all its entries here.
#include "log/Recording.h"

namespace {

[[maybe_unused]] const bool g_recording = [] {
    records::SetRecording(true);
    return true;
}();

} // namespace
