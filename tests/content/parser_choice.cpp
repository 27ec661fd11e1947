// The content tests run twice: with the desktop's fast parser, and with DUORUN_CONTENT_PARSER=tape
// with the tape parser the browser build reads with, which must give the same results.
#include <cstdlib>
#include <string_view>

#include "host/content/internal.h"

namespace {

const bool kChosen = [] {
    const char* parser = std::getenv("DUORUN_CONTENT_PARSER");
    if (parser && std::string_view(parser) == "tape")
        duorun::content_internal::UseJsonParser(duorun::content_internal::JsonParser::Tape);
    return true;
}();

}  // namespace
