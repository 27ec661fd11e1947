// What every harness shares: a world whose log goes nowhere, so that fuzzing measures the
// code under test and not the printing of its warnings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "host/core/log.h"
#include "host/core/world.h"

namespace duorun::fuzz {

class NullSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

inline void Silence(World& world) {
    world.GetLog().SetSink(std::make_shared<NullSink>());
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace duorun::fuzz
