// Composite format strings: the first bytes choose the arguments, the rest is the format.
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "host/text/format.h"

// A fixed 24-byte prefix (4 + 4 + 8 + 8) supplies the numbers. Shorter input leaves them zero and
// is all format text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace duorun;
    World world;
    fuzz::Silence(world);
    std::int32_t i = 0;
    float f = 0;
    double d = 0;
    std::uint64_t u = 0;
    constexpr std::size_t kArgBytes = sizeof i + sizeof f + sizeof d + sizeof u;
    if (size >= kArgBytes) {
        // Copied rather than cast, since the input bytes need not be aligned for these types.
        std::memcpy(&i, data, sizeof i);
        std::memcpy(&f, data + 4, sizeof f);
        std::memcpy(&d, data + 8, sizeof d);
        std::memcpy(&u, data + 16, sizeof u);
        data += kArgBytes;
        size -= kArgBytes;
    }
    const std::string_view format = fuzz::Text(data, size);
    const std::string text = "arg";
    std::size_t length = Format(format, i, f, d, u, text, true).size();
    // The same format with no argument, then one, so its placeholders can outnumber the arguments.
    length += Format(format).size();
    length += Format(format, f).size();
    return length == static_cast<std::size_t>(-1);
}
