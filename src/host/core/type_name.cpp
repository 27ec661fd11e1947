/*
 * Keeps one map from C++ type to name for the whole process, with a mutex held around each read
 * and write so that threads can record and look up names together.
 */
#include "host/core/type_name.h"

#include <map>
#include <mutex>
#include <string>
#include <typeindex>

namespace duorun {
namespace {

struct NameTable {
    std::mutex mutex;
    // std::map keeps each stored string in place, so views handed out stay valid
    std::map<std::type_index, std::string> names;
};

NameTable& Table() {
    static NameTable table;
    return table;
}

}  // namespace

void RecordTypeName(const std::type_info& type, std::string_view name) {
    NameTable& table = Table();
    std::lock_guard lock(table.mutex);
    std::string& stored = table.names[std::type_index(type)];
    // Recording the same name again leaves the stored characters untouched, so views of them still
    // hold.
    if (stored != name) stored = std::string(name);
}

std::string_view RecordedTypeName(const std::type_info& type) {
    NameTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.names.find(std::type_index(type));
    return it == table.names.end() ? std::string_view() : std::string_view(it->second);
}

}  // namespace duorun
