// The two content parsers read every text alike: the desktop's fast parser and the tape the
// browser build reads with either both load a text, into the same scene, or both refuse it with
// the same error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "host/content/content.h"
#include "host/content/internal.h"

namespace {

using namespace duorun;

// What loading the text gives with `parser`: the scene written back, or the error.
std::string Outcome(std::string_view text, content_internal::JsonParser parser) {
    content_internal::UseJsonParser(parser);
    World world;
    fuzz::Silence(world);
    const LoadResult result = LoadContentText(world, text, "fuzz.json");
    if (!result.Ok()) return "refused: " + result.error->ToString();
    return "loaded: " + SaveScene(world.ActiveScene());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const std::string fast = Outcome(text, content_internal::JsonParser::Fast);
    const std::string tape = Outcome(text, content_internal::JsonParser::Tape);
    if (fast != tape) {
        std::fprintf(stderr, "the parsers disagree:\n  fast: %s\n  tape: %s\n", fast.c_str(),
                     tape.c_str());
        std::abort();
    }
    return 0;
}
