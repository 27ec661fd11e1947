// Helpers shared by the content, instantiation and scene-loading code. Not for game code.
#pragma once

#include "host/core/world.h"

namespace duorun::content_internal {

// Makes a world current for the duration of a call: objects register in the current world.
class CurrentWorldScope {
public:
    explicit CurrentWorldScope(World& world) : previous_(World::Current()) { world.MakeCurrent(); }
    ~CurrentWorldScope() {
        if (previous_) previous_->MakeCurrent();
    }
    CurrentWorldScope(const CurrentWorldScope&) = delete;
    CurrentWorldScope& operator=(const CurrentWorldScope&) = delete;

private:
    World* previous_;
};

// The parser that reads content text: the desktop's fast one, or the portable tape that is all
// the browser build has. Both read every text to the same result; the tests select the tape to
// hold them to that. Where there is no fast parser, the tape reads either way.
enum class JsonParser { Fast, Tape };
void UseJsonParser(JsonParser parser);
JsonParser CurrentJsonParser();

}  // namespace duorun::content_internal
