/*
 * Walks reflected values to reach the object references and event bindings inside them, and
 * recycles the field lists such walks need. VisitReferences descends by FieldType through records,
 * sequences and maps, calling the visitor at each reference or binding. Each record on the way is
 * declared into a FieldList, whose storage comes from a per-thread pool and returns there when the
 * list ends.
 */
#include "host/core/reflect.h"

#include "host/core/content_event.h"

namespace duorun {
namespace {

// The room of ended field lists on this thread, for the next ones.
struct SpareFieldLists {
    static constexpr std::size_t kKept = 32;
    std::vector<std::vector<FieldEntry>> lists;
    // With room for kKept lists reserved, the push_back in ~FieldList, which stops at that size,
    // never reallocates inside a destructor.
    SpareFieldLists() { lists.reserve(kKept); }
    ~SpareFieldLists();
};
// Set once the thread's spare lists are gone (a list ending after them keeps its room).
thread_local bool t_spareListsGone = false;
SpareFieldLists::~SpareFieldLists() {
    t_spareListsGone = true;
}
SpareFieldLists& Spares() {
    thread_local SpareFieldLists spares;
    return spares;
}

}  // namespace

FieldList::FieldList() {
    if (t_spareListsGone) return;
    std::vector<std::vector<FieldEntry>>& lists = Spares().lists;
    if (lists.empty()) return;
    entries_ = std::move(lists.back());
    lists.pop_back();
}

FieldList::~FieldList() {
    if (t_spareListsGone || entries_.capacity() == 0) return;
    std::vector<std::vector<FieldEntry>>& lists = Spares().lists;
    if (lists.size() >= SpareFieldLists::kKept) return;
    // Emptied before it is stored, because the next FieldList takes it as is; clear() keeps the
    // capacity.
    entries_.clear();
    lists.push_back(std::move(entries_));
}

const FieldEntry* FieldList::Find(std::string_view name) const {
    for (const FieldEntry& entry : entries_)
        if (entry.name == name) return &entry;
    return nullptr;
}

namespace reflect_detail {

bool RecordHoldsReferences(void* record, void (*reflect)(void*, Fields&)) {
    FieldList fields;
    reflect(record, fields);
    // The type is asked, not the value, so an empty vector of references in a default-made record
    // still counts.
    for (const FieldEntry& entry : fields.Entries())
        if (entry.type->holdsReferences()) return true;
    return false;
}

}  // namespace reflect_detail

namespace {

struct MapVisit {
    const FieldType* valueType;
    ReferenceVisitor* visitor;
};

}  // namespace

void VisitReferences(void* value, const FieldType& type, ReferenceVisitor& visitor) {
    // Prunes whole branches: a vector of 1000 integers returns here without touching an element.
    if (!type.holdsReferences()) return;
    switch (type.kind) {
        case FieldKind::ObjectRef:
            visitor.Reference(value, type);
            return;
        case FieldKind::Event:
            for (EventBinding& binding : type.event(value)->Bindings()) visitor.Binding(binding);
            return;
        case FieldKind::Record: {
            // A separate list per record, since the caller may still be iterating its own. A
            // record holding a vector of 100 records uses two lists at a time, not 101.
            FieldList fields;
            fields.CollectRecord(value, type);
            for (const FieldEntry& entry : fields.Entries())
                VisitReferences(entry.value, *entry.type, visitor);
            return;
        }
        case FieldKind::Sequence: {
            const std::size_t count = type.count(value);
            for (std::size_t i = 0; i < count; ++i)
                VisitReferences(type.at(value, i), *type.element, visitor);
            return;
        }
        case FieldKind::Map: {
            // forEach takes a plain function pointer, so the lambda cannot capture and gets both
            // pointers through its context.
            MapVisit visit{type.element, &visitor};
            type.forEach(value, &visit, [](void* context, const MapKey&, void* entry) {
                auto* v = static_cast<MapVisit*>(context);
                VisitReferences(entry, *v->valueType, *v->visitor);
            });
            return;
        }
        default:
            return;
    }
}

}  // namespace duorun
