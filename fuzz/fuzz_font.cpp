// Font files as they come: any bytes make an atlas or are refused with one FrontError, and an
// atlas that is made lays out text.
#include <cstdlib>
#include <string>
#include <vector>

#include "front/front_error.h"
#include "front/text_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace duorun::front;
    try {
        const TextAtlas atlas = TextAtlas::FromBytes(std::vector<unsigned char>(data, data + size),
                                                     "fuzz.ttf");
        int lines = 0;
        if (atlas.Measure("AV?\nB \xc3\x97 \xe2\x80\xa6 <b>x</b>", 24.0f, &lines) < 0 || lines != 2)
            std::abort();
        int quads = 0;
        atlas.LayoutCentered("AVB?", 30.0f, {0, 0}, [&quads](const GlyphQuad&) { ++quads; });
        if (atlas.Width() <= 0 || atlas.Height() <= 0 ||
            atlas.Pixels().size() != static_cast<std::size_t>(atlas.Width() * atlas.Height()))
            std::abort();
    } catch (const FrontError& e) {
        if (std::string(e.what()).find('\n') != std::string::npos) std::abort();
    }
    return 0;
}
