// A scripted flight (--input): rows in rising time with deflections in range, or one line naming
// the file's line and the fault.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/ContentError.h"
#include "content/runner/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const qd::InputScript script = qd::InputScript::Parse(text, "script.csv");
        const qd::InputScript::Row* last = nullptr;
        for (double t : {0.0, 0.5, 1.0, 10.0, 1e9}) {
            const qd::InputScript::Row* row = script.At(t);
            if (row && (row->t > t || (last && row->t < last->t))) std::abort();
            if (row) last = row;
        }
    } catch (const qd::ContentError& e) {
        if (std::string_view(e.what()).find('\n') != std::string_view::npos) std::abort();
    }
    return 0;
}
