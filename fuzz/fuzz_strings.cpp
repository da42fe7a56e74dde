// A translation file: its strings, or one line naming the fault.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/ContentError.h"
#include "content/StringTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        qd::ParseStringTable(text, "en.json", "English");
    } catch (const qd::ContentError& e) {
        if (std::string_view(e.what()).find('\n') != std::string_view::npos) std::abort();
    }
    return 0;
}
