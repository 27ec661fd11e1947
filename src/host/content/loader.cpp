#include "host/content/loader.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>

#if DUORUN_CONTENT_FAST_JSON
#include <simdjson.h>
#endif

#include "host/content/asset_store.h"
#include "host/content/internal.h"
#include "host/content/json_tape.h"
#include "host/content/type_registry.h"
#include "host/core/content_event.h"
#include "host/core/game_object.h"
#include "host/core/input_file.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/text/shortest_decimal.h"

namespace duorun {
namespace {

// Where in the values of a component or asset the loader is: built on the stack as reading
// descends, and spelled out only for an error ("LevelSystem.levels[2].SceneName").
struct FieldPath {
    // None is the empty path: `Fail({}, ...)` passes it for a fault that belongs to the whole
    // object or file, and it is spelled as an empty string.
    enum class Step : std::uint8_t { None, Name, Member, Index, Key };

    // Points at the caller's path on the stack, so a path must not outlive the call that made its
    // parent. The text is a view as well, and what it shows must live as long.
    const FieldPath* parent = nullptr;
    Step step = Step::None;
    // Name: the type; Member: the field; Key: the map key / empty otherwise
    std::string_view text;
    std::size_t index = 0;

    // Starts a chain; the steps below extend it by pointing back at the path they are called on.
    static FieldPath Named(std::string_view typeName) { return {nullptr, Step::Name, typeName, 0}; }
    FieldPath Member(std::string_view name) const { return {this, Step::Member, name, 0}; }
    FieldPath At(std::size_t i) const { return {this, Step::Index, {}, i}; }
    FieldPath Key(std::string_view key) const { return {this, Step::Key, key, 0}; }

    // Spells the parents first, then its own step. A member gets a dot only when something stands
    // before it, so `Named("Mover").Member("path").At(2)` gives `Mover.path[2]`, while a member
    // below an empty path gives just its name.
    std::string ToString() const {
        std::string out = parent ? parent->ToString() : std::string();
        switch (step) {
            case Step::None:
                break;
            case Step::Name:
                out += text;
                break;
            case Step::Member:
                out += (out.empty() ? "" : ".") + std::string(text);
                break;
            case Step::Index:
                out += "[" + std::to_string(index) + "]";
                break;
            case Step::Key:
                out += "[\"" + std::string(text) + "\"]";
                break;
        }
        return out;
    }
};

// Thrown inside the loader and caught at its step: a fault at `field` of the current object.
struct Fault {
    // Empty when the fault is not about a field.
    std::string field;
    std::string message;
};

// The path is spelled before the throw: unwinding destroys the stack objects its parents live in,
// so a FieldPath itself could not travel with the exception.
[[noreturn]] void Fail(const FieldPath& field, std::string message) {
    throw Fault{field.ToString(), std::move(message)};
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// ---- the parsed file ------------------------------------------------------------------------

// The parsed file is a compact, read-only tape that the loader walks in place; its values are
// small handles into it that stay valid as long as the parser that made them. The loader reads
// them through these few functions, whichever parser made the tape: the fast one on the
// desktop, or JsonTape where that is not available (and in the tests that hold both to the same
// results).
#if DUORUN_CONTENT_FAST_JSON
using FastJson = simdjson::dom::element;
using FastType = simdjson::dom::element_type;
// KindOfValue turns one enum into the other with a plain cast, which is right only while the two
// share their values; a library that changed a tag would stop the build here.
static_assert(static_cast<JsonKind>(FastType::ARRAY) == JsonKind::Array &&
              static_cast<JsonKind>(FastType::OBJECT) == JsonKind::Object &&
              static_cast<JsonKind>(FastType::INT64) == JsonKind::Int64 &&
              static_cast<JsonKind>(FastType::UINT64) == JsonKind::Uint64 &&
              static_cast<JsonKind>(FastType::DOUBLE) == JsonKind::Double &&
              static_cast<JsonKind>(FastType::STRING) == JsonKind::String &&
              static_cast<JsonKind>(FastType::BOOL) == JsonKind::Bool &&
              static_cast<JsonKind>(FastType::NULL_VALUE) == JsonKind::Null);

// The fast parser's half of the overloads. Except for this one they skip the library's error
// check, so the caller must have tested the kind first: asking a string for its integer has no
// usable result.
JsonKind KindOfValue(const FastJson& j) {
    return static_cast<JsonKind>(j.type());
}
bool BoolOf(const FastJson& j) {
    return j.get_bool().value_unsafe();
}
std::int64_t Int64Of(const FastJson& j) {
    return j.get_int64().value_unsafe();
}
std::uint64_t Uint64Of(const FastJson& j) {
    return j.get_uint64().value_unsafe();
}
// Takes whole numbers too and converts them, as JsonTape's Double does, so that callers need only
// IsNumber before it.
double DoubleOf(const FastJson& j) {
    return j.get_double().value_unsafe();
}
std::string_view StringOf(const FastJson& j) {
    return j.get_string().value_unsafe();
}
simdjson::dom::object ObjectOf(const FastJson& j) {
    return j.get_object().value_unsafe();
}
simdjson::dom::array ArrayOf(const FastJson& j) {
    return j.get_array().value_unsafe();
}
#endif

using TapeJson = JsonTape::Value;

// The tape's half, with the same precondition: the kind is not checked, and a number is read from
// whichever union member the caller asks for.
JsonKind KindOfValue(const TapeJson& j) {
    return j.Kind();
}
bool BoolOf(const TapeJson& j) {
    return j.Bool();
}
std::int64_t Int64Of(const TapeJson& j) {
    return j.Int64();
}
std::uint64_t Uint64Of(const TapeJson& j) {
    return j.Uint64();
}
double DoubleOf(const TapeJson& j) {
    return j.Double();
}
std::string_view StringOf(const TapeJson& j) {
    return j.String();
}
JsonTape::Range<JsonTape::Member> ObjectOf(const TapeJson& j) {
    return j.Object();
}
JsonTape::Range<TapeJson> ArrayOf(const TapeJson& j) {
    return j.Array();
}

// The parser sorts numbers by how they are written and how large they are: 3 is Int64 and 3.0 is
// Double. All three kinds count as numbers here.
template <class Json>
bool IsNumber(const Json& j) {
    const JsonKind t = KindOfValue(j);
    return t == JsonKind::Int64 || t == JsonKind::Uint64 || t == JsonKind::Double;
}
template <class Json>
bool IsString(const Json& j) {
    return KindOfValue(j) == JsonKind::String;
}
template <class Json>
bool IsObject(const Json& j) {
    return KindOfValue(j) == JsonKind::Object;
}
template <class Json>
bool IsArray(const Json& j) {
    return KindOfValue(j) == JsonKind::Array;
}
template <class Json>
bool IsBool(const Json& j) {
    return KindOfValue(j) == JsonKind::Bool;
}
template <class Json>
bool IsNull(const Json& j) {
    return KindOfValue(j) == JsonKind::Null;
}

// The words carry their article, since they are put straight after "got " in the messages.
template <class Json>
std::string KindOf(const Json& j) {
    switch (KindOfValue(j)) {
        case JsonKind::Null:
            return "null";
        case JsonKind::Bool:
            return "a boolean";
        case JsonKind::String:
            return "a string";
        case JsonKind::Array:
            return "an array";
        case JsonKind::Object:
            return "an object";
        case JsonKind::Double:
        case JsonKind::Int64:
        case JsonKind::Uint64:
            return "a number";
    }
    return "an unknown value";
}

// A number as written back in an error; other values by their kind.
template <class Json>
std::string Dump(const Json& j) {
    switch (KindOfValue(j)) {
        case JsonKind::Int64:
            return std::to_string(Int64Of(j));
        case JsonKind::Uint64:
            return std::to_string(Uint64Of(j));
        case JsonKind::Double:
            return ShortestDecimal(DoubleOf(j));
        // Booleans and null are written out as well; strings, arrays and objects fall to their
        // kind, so their contents do not end up in a message.
        case JsonKind::Bool:
            return BoolOf(j) ? "true" : "false";
        case JsonKind::Null:
            return "null";
        default:
            return KindOf(j);
    }
}

// Checks that every key of the object `j` is one of `allowed` (at most 32), each at most once.
template <class Json>
void CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed,
               const FieldPath& field) {
    // Bit i stands for the i-th allowed name. With type, name, fields the key "fields" takes bit
    // 4, and a second one finds that bit set. Beyond 32 names the bit would be shifted out to zero
    // and a repeat would go unnoticed, hence the limit.
    std::uint32_t seen = 0;
    for (const auto& [key, value] : ObjectOf(j)) {
        std::uint32_t bit = 1;
        bool known = false;
        for (std::string_view a : allowed) {
            if (key == a) {
                known = true;
                break;
            }
            bit <<= 1;
        }
        if (!known) Fail(field, "unknown key " + Quoted(key));
        if (seen & bit) Fail(field, "the key " + Quoted(key) + " is listed twice");
        seen |= bit;
    }
}

// The first key of an object that CheckKeys would refuse: one not allowed, or one listed again.
struct KeyFault {
    std::string_view key;
    bool twice = false;
    explicit operator bool() const { return key.data() != nullptr; }
};

[[noreturn]] void Fail(const FieldPath& field, const KeyFault& fault) {
    if (fault.twice) Fail(field, "the key " + Quoted(fault.key) + " is listed twice");
    Fail(field, "unknown key " + Quoted(fault.key));
}

// In one look over the keys of the object `j`: the first member under each of `keys` into
// `out`, and the fault CheckKeys(j, keys) would fail with / none.
template <class Json, std::size_t N>
KeyFault CollectMembers(const Json& j, const std::array<std::string_view, N>& keys,
                        std::array<std::optional<Json>, N>& out) {
    static_assert(N <= 32);
    KeyFault fault;
    for (const auto& [key, value] : ObjectOf(j)) {
        std::size_t at = 0;
        while (at < N && key != keys[at]) ++at;
        if (at == N) {
            if (!fault) fault = {key, false};
            continue;
        }
        if (out[at]) {
            if (!fault) fault = {key, true};
            continue;
        }
        out[at] = value;
    }
    return fault;
}

// The member `key` of the object `j` / empty.
template <class Json>
std::optional<Json> Member(const Json& j, std::string_view key) {
    // A scan in written order, where the first match wins. Repeated keys are not noticed here;
    // CheckKeys refuses them, in some cases later than the first lookup, as FlattenNode looks up
    // "name" and "children" before BuildNode checks the keys.
    for (const auto& [k, value] : ObjectOf(j))
        if (k == key) return value;
    return std::nullopt;
}

// `what` begins the message and brings its own quotes, as in `"id" must be a string, got a
// number`. The view returned points into the parser's memory and holds as long as the parser does.
template <class Json>
std::string_view ExpectString(const Json& j, const FieldPath& field, const char* what) {
    if (!IsString(j)) Fail(field, std::string(what) + " must be a string, got " + KindOf(j));
    return StringOf(j);
}

// ---- reading the text -----------------------------------------------------------------------

#if DUORUN_CONTENT_FAST_JSON
// The message for a text the fast parser refused with `error`. The tape parser names the fault
// and where it is; it refuses what the fast parser refuses.
std::string ParseFault(simdjson::error_code error, std::string_view text) {
    // A second parse of the whole text, paid for only once the text was refused.
    JsonTape tape;
    if (std::string fault = tape.Parse(text, kMaxContentNesting); !fault.empty()) return fault;
    // Reached when the tape found nothing to fault. A number error gets the same words the tape
    // uses for a whole number that is too wide; the rest get the library's own message.
    if (error == simdjson::NUMBER_ERROR)
        return "a number that does not fit (whole numbers take at most 64 bits)";
    return std::string("malformed JSON (") + simdjson::error_message(error) + ")";
}

// Reads with the fast parser.
struct FastParser {
    using Json = FastJson;

    // Bytes the parser reads past the end of a text.
    static constexpr std::size_t kPadding = simdjson::SIMDJSON_PADDING;

    // The parsed `text`, which may be let go of then; fails with the fault. A text followed in
    // its buffer by `room` bytes of at least the padding is read in place; any other is copied
    // once, padded, into a buffer the parser keeps for the next text.
    Json Parse(std::string_view text, std::size_t room) {
        // Room grows to the longest text read and stays; the depth is the content limit.
        if (parser.capacity() < text.size() || parser.max_depth() != kMaxContentNesting)
            if (const auto e = parser.allocate(text.size(), kMaxContentNesting); e)
                Fail({}, std::string("cannot read the file: ") + simdjson::error_message(e));
        Json doc;
        if (const auto e = parser.parse(text.data(), text.size(), room < kPadding).get(doc); e)
            Fail({}, ParseFault(e, text));
        return doc;
    }

    // Owns the memory behind the values Parse returned. Another parse with it would invalidate
    // them, so one parser serves one file.
    simdjson::dom::parser parser;
};
#endif

// Reads with the tape.
struct TapeParser {
    using Json = TapeJson;

    static constexpr std::size_t kPadding = 0;

    Json Parse(std::string_view text, std::size_t) {
        if (std::string fault = tape.Parse(text, kMaxContentNesting); !fault.empty())
            Fail({}, std::move(fault));
        return tape.Root();
    }

    JsonTape tape;
};

// The parser of the world's last load, kept with its buffers for the next one while a
// KeepContentParser lives: a parser made anew for each of a run of files would take fresh memory
// from the system for every file and give it back after. A load takes the spare parser, or makes
// one when another load holds it, and leaves it for the next when it ends. The spare is shared,
// so that a load that outlives its world still has a place to leave it.
template <class Parser>
struct SpareParser {
    std::unique_ptr<Parser> parser;
    // the KeepContentParser alive
    int holds = 0;
};

template <class Parser>
struct KeptParser {
    explicit KeptParser(World&) : spare(std::make_shared<SpareParser<Parser>>()) {}
    std::shared_ptr<SpareParser<Parser>> spare;
};

// ---- integers -------------------------------------------------------------------------------

// A whole number of any sign, as read from JSON or a map key.
struct WholeNumber {
    // Sign and magnitude are kept apart because no single 64-bit type covers both -2^63 and
    // 2^64-1. A negative zero can occur, from the map key "-0", and counts as zero.
    bool negative = false;
    // the magnitude for negative numbers, the value otherwise
    std::uint64_t magnitude = 0;

    std::string ToString() const { return (negative ? "-" : "") + std::to_string(magnitude); }
};

std::string IntegerName(const FieldType& type) {
    return std::string(type.isSigned ? "a signed " : "an unsigned ") +
           std::to_string(type.size * 8) + "-bit integer";
}

// Writes the low `size` bytes of `bits` as the integer of that size at `value`. A signed value
// comes as its two's complement, whose low bytes are those of the narrower signed integer.
void StoreLowBytes(void* value, unsigned size, std::uint64_t bits) {
    // Going through an integer of the right width picks the low bytes whatever the byte order of
    // the machine, and the copy asks nothing of the alignment. For -2 the bits are
    // 0xFFFFFFFFFFFFFFFE, so one byte becomes 0xFE. Sizes other than 1, 2 and 4 write eight bytes.
    switch (size) {
        case 1: {
            auto x = static_cast<std::uint8_t>(bits);
            std::memcpy(value, &x, 1);
            break;
        }
        case 2: {
            auto x = static_cast<std::uint16_t>(bits);
            std::memcpy(value, &x, 2);
            break;
        }
        case 4: {
            auto x = static_cast<std::uint32_t>(bits);
            std::memcpy(value, &x, 4);
            break;
        }
        default:
            std::memcpy(value, &bits, 8);
            break;
    }
}

// Stores `n` into the integer of `type` at `value`; false when it does not fit.
bool StoreInteger(void* value, const FieldType& type, const WholeNumber& n) {
    const unsigned bits = type.size * 8u;
    // The negative side reaches one further than the positive: for one byte maxPositive is 127 and
    // maxNegative 128, so -128 fits and 128 does not.
    if (type.isSigned) {
        const std::uint64_t maxPositive = (std::uint64_t{1} << (bits - 1)) - 1;
        const std::uint64_t maxNegative = std::uint64_t{1} << (bits - 1);
        if (n.negative ? n.magnitude > maxNegative : n.magnitude > maxPositive) return false;
        // Unsigned subtraction wraps to the two's complement: for -128, 0 - 128 ends in the byte
        // 0x80, which is -128 in a signed byte.
        StoreLowBytes(value, type.size, n.negative ? 0 - n.magnitude : n.magnitude);
        return true;
    }
    // A negative zero still passes for an unsigned integer.
    if (n.negative && n.magnitude != 0) return false;
    // The test for fewer than 64 bits comes first because shifting a 64-bit value by 64 is
    // undefined; at that size any magnitude fits anyway. For two bytes the limit is 65535.
    if (bits < 64 && n.magnitude > (std::uint64_t{1} << bits) - 1) return false;
    StoreLowBytes(value, type.size, n.magnitude);
    return true;
}

// The JSON value as a whole number / empty when it is no number or has a fraction.
template <class Json>
std::optional<WholeNumber> WholeFromJson(const Json& j) {
    switch (KindOfValue(j)) {
        case JsonKind::Uint64:
            return WholeNumber{false, Uint64Of(j)};
        case JsonKind::Int64: {
            const std::int64_t v = Int64Of(j);
            // Negated as an unsigned value, since -v would overflow for the smallest integer; this
            // way -2^63 gives the magnitude 2^63.
            if (v < 0) return WholeNumber{true, std::uint64_t{0} - static_cast<std::uint64_t>(v)};
            return WholeNumber{false, static_cast<std::uint64_t>(v)};
        }
        case JsonKind::Double: {
            // A number written with a fraction or exponent still counts when it is whole: 3.0 and
            // 1e3 pass, 3.5 does not. The bound of 1.8e19 lies below 2^64 (about 1.845e19), so the
            // casts below stay in range; a cast beyond it would be undefined.
            const double d = DoubleOf(j);
            if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) >= 1.8e19)
                return std::nullopt;
            if (d < 0) return WholeNumber{true, static_cast<std::uint64_t>(-d)};
            return WholeNumber{false, static_cast<std::uint64_t>(d)};
        }
        default:
            return std::nullopt;
    }
}

// The whole text must be the number: "-12" and "007" pass, while "", "-", "+5", "12a" and a
// magnitude above 64 bits give empty. The minus is taken off by hand because the unsigned
// conversion refuses a sign, which also turns "--5" away.
std::optional<WholeNumber> WholeFromText(std::string_view text) {
    WholeNumber n;
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') {
        n.negative = true;
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n.magnitude);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

// Joins with commas and puts "or" before the last name: "A", "A or B", "A, B or C".
std::string NamesList(const FieldType& type) {
    std::string out;
    for (std::size_t i = 0; i < type.names.size(); ++i) {
        if (i > 0) out += i + 1 == type.names.size() ? " or " : ", ";
        out += type.names[i].name;
    }
    return out;
}

// The caller must have checked the range, as CheckEnumValue does; a larger magnitude would wrap
// into a different number.
std::int64_t SignedValue(const WholeNumber& n) {
    return n.negative ? static_cast<std::int64_t>(std::uint64_t{0} - n.magnitude)
                      : static_cast<std::int64_t>(n.magnitude);
}

// Finds the value of an enum name; fails with the declared names.
WholeNumber EnumValueOf(const FieldType& type, std::string_view name, const FieldPath& field) {
    // Names match exactly, upper and lower case apart. Values come back as sign and magnitude so
    // that StoreInteger can check them against the size of the enum.
    for (const EnumName& n : type.names) {
        if (n.name == name) {
            if (n.value < 0) return {true, std::uint64_t{0} - static_cast<std::uint64_t>(n.value)};
            return {false, static_cast<std::uint64_t>(n.value)};
        }
    }
    // An enum without declared names accepts numbers only, so the message says that instead of
    // offering an empty list.
    if (type.names.empty())
        Fail(field, "unknown name " + Quoted(name) + " (this enum is written as a number)");
    Fail(field, "unknown name " + Quoted(name) + " (expected " + NamesList(type) + ")");
}

// Checks that a number given for an enum that declares its names is one of their values.
void CheckEnumValue(const FieldType& type, const WholeNumber& n, const FieldPath& field) {
    // Without declared names there is nothing to compare with; only the range check in
    // StoreInteger is left.
    if (type.names.empty()) return;
    // Beyond 63 bits no declared value can match.
    const bool representable = n.negative ? n.magnitude <= (std::uint64_t{1} << 63)
                                          : n.magnitude < (std::uint64_t{1} << 63);
    // Without this test 2^64-1 would wrap to -1 in SignedValue and match an enum that declares -1.
    if (representable)
        for (const EnumName& e : type.names)
            if (e.value == SignedValue(n)) return;
    Fail(field, n.ToString() + " is not a declared value (expected " + NamesList(type) + ")");
}

// ---- the loader -----------------------------------------------------------------------------

enum class Section { Templates, Objects };

const char* SectionKey(Section section) {
    return section == Section::Templates ? "templates" : "objects";
}

// What the loader works on, for the object path of an error.
struct Where {
    // Only indexes are kept, so that noting the place costs next to nothing for each item; PathOf
    // turns them into words when a fault is reported. Item serves an entry that has no node yet
    // and can be named only by its position.
    enum class Kind : std::uint8_t { File, Asset, Node, Item };
    Kind kind = Kind::File;
    // Asset: index into the assets; Node: index into the nodes; Item: the parent node / -1
    // for an item of a top-level list
    long index = 0;
    // Item: the position in its list
    std::size_t item = 0;
    // Item at the top level: its list
    Section section = Section::Objects;
};

// In the order they run. Asset fields wait until the objects are built because a field of an asset
// may refer to an object or template of the file. A fault leads straight to Done from any of them.
enum class Phase { Read, BuildAssets, BuildObjects, AssetFields, ObjectFields, Done };

// Where a load takes its text from: a file read at the first step, text it was given, or text
// that the caller keeps alive until the first step (a one-call load).
struct ContentSource {
    std::optional<std::string> owned;
    std::optional<std::string_view> borrowed;
};

// What ContentLoader does, whichever parser reads the text.
class LoadSteps {
public:
    virtual ~LoadSteps() = default;
    virtual bool Step(std::size_t budget) = 0;
    virtual bool Finished() const = 0;
    virtual float Progress() const = 0;
    virtual const std::optional<ContentError>& Error() const = 0;
    virtual bool Commit() = 0;
    virtual const LoadedContent& Content() const = 0;
    // After a fault in a load that built its objects as it flattened them (below): whether a
    // load in the staged order could have stopped at another fault first.
    virtual bool FaultMayDiffer() const = 0;
    // The text once read, for that second load.
    virtual ContentSource TakeSource() = 0;
};

// The ids of a file's objects, each with its node: one flat table by hash, whose slots hold
// the low half of the hash and the node, so that the table of a large file stays small enough to
// be looked up in cache (the id itself is the node's), and grows without reading the ids again.
class IdTable {
public:
    // Room for `count` ids in at most half the table.
    void Reserve(std::size_t count) {
        std::size_t size = 16;
        while (size < 2 * count) size *= 2;
        if (size > slots_.size()) Rehash(size);
    }
    // The node that has `id` / -1; `idOf(node)` is the id of a node.
    template <class IdOf>
    long Get(std::string_view id, IdOf&& idOf) const {
        if (slots_.empty()) return -1;
        const std::uint32_t hash = Hash(id);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.node == kFree) return -1;
            if (slot.hash == hash && idOf(slot.node) == id) return slot.node;
        }
    }
    // Adds `node` under `id`; false, and nothing added, when the id is there already.
    template <class IdOf>
    bool Add(std::string_view id, std::uint32_t node, IdOf&& idOf) {
        if (2 * (used_ + 1) > slots_.size()) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
        const std::uint32_t hash = Hash(id);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.node == kFree) {
                slot = {hash, node};
                ++used_;
                return true;
            }
            if (slot.hash == hash && idOf(slot.node) == id) return false;
        }
    }

private:
    static constexpr std::uint32_t kFree = std::numeric_limits<std::uint32_t>::max();
    struct Slot {
        // the low half of the id's hash, which places the slot in a table of up to 2^32
        std::uint32_t hash = 0;
        std::uint32_t node = kFree;
    };
    static std::uint32_t Hash(std::string_view id) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(id));
    }
    void Rehash(std::size_t size) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(size, Slot{});
        const std::size_t mask = size - 1;
        for (const Slot& s : old) {
            if (s.node == kFree) continue;
            std::size_t i = s.hash & mask;
            while (slots_[i].node != kFree) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

constexpr std::string_view kExpectedReference =
    "expected null or a reference ({\"ref\": id} or {\"template\": name})";

// The staged load of one file, read by one of the parsers.
template <class Parser>
struct Reader final : LoadSteps {
    using Json = typename Parser::Json;

    // Ties a component made in BuildNode to its unread values, so that ReadNodeFields and
    // CheckNode can come back to it. The component belongs to its object; this is a plain pointer.
    struct PendingComponent {
        Component* component;
        const ComponentTypeInfo* info;
        // the component's "fields" / empty when it lists none
        std::optional<Json> fields;
    };

    struct Node {
        Json json;
        // index of the parent node / -1 for a root
        int parent;
        Section section;
        // a view of the parsed text, or of the default name
        std::string_view name;
        // its "id" / empty
        std::string_view id;
        GameObject* object = nullptr;
        // its components in `pending`, in the order listed
        std::uint32_t firstComponent = 0;
        std::uint32_t componentCount = 0;
    };

    struct AssetNode {
        Json json;
        // Begins as the position, such as `assets[2]`, and becomes `assets/Rock` once a name is
        // found that is a string.
        std::string path;
        // Null until BuildAsset creates it.
        AssetRef<Asset> asset;
        std::string typeName;
        std::optional<Json> fields;
    };

    // The fields of one component or record being read, kept from one to the next so that
    // reading allocates only when a type has more fields than any before it.
    struct FieldScratch {
        FieldList list;
        std::vector<unsigned char> seen;
    };

    // `fused`: build each object as soon as it is flattened, for a load done in one call; the
    // objects are then made in the same order, but a file with more than one fault may stop at
    // another one than the staged order would (FaultMayDiffer).
    Reader(World& w, Scene& s, std::string f, ContentSource t, bool fused = false)
        : fused(fused),
          world(w),
          staging(s),
          file(std::move(f)),
          text(std::move(t)),
          registry(w.Get<TypeRegistry>()),
          store(w.Get<AssetStore>()),
          spare(w.Get<KeptParser<Parser>>().spare),
          parser(spare->parser ? std::move(spare->parser) : std::make_unique<Parser>()) {}

    ~Reader() override {
        // The parsed values go with the load; the parser and its buffers wait for the next.
        if (spare->holds > 0 && !spare->parser) spare->parser = std::move(parser);
    }

    bool fused;
    World& world;
    Scene& staging;
    std::string file;
    ContentSource text;
    const TypeRegistry& registry;
    AssetStore& store;

    std::shared_ptr<SpareParser<Parser>> spare;
    std::unique_ptr<Parser> parser;
    Json doc;
    Phase phase = Phase::Read;
    std::size_t cursor = 0;
    std::vector<AssetNode> assets;
    std::vector<Node> nodes;
    // every node's components, node after node
    std::vector<PendingComponent> pending;
    // a file of many objects looks up an id for every reference
    IdTable ids;
    std::map<std::string, std::size_t, std::less<>> templateRoots;
    std::map<std::string, std::size_t, std::less<>> assetNames;
    // one per depth of records being read
    std::deque<FieldScratch> fieldScratch;
    std::size_t fieldDepth = 0;
    std::size_t done = 0;
    // One unit for the reading itself until Read knows how many items there are. It is at least 1,
    // which Progress relies on when it divides.
    std::size_t total = 1;
    std::optional<ContentError> error;
    LoadedContent content;
    bool committed = false;

    // the item being worked on, for errors
    Where current;

    std::string PathOf(const Where& where) const {
        switch (where.kind) {
            case Where::Kind::File:
                return {};
            case Where::Kind::Asset:
                return assets[static_cast<std::size_t>(where.index)].path;
            case Where::Kind::Node:
                return NodePath(static_cast<std::size_t>(where.index));
            case Where::Kind::Item:
                // An item in a top-level list reads `objects[3]`; a child without a node yet is
                // placed in its parent, as in `objects/Level[2]`.
                return (where.index < 0 ? std::string(SectionKey(where.section))
                                        : NodePath(static_cast<std::size_t>(where.index))) +
                       "[" + std::to_string(where.item) + "]";
        }
        return {};
    }

    // "objects/Level/Track": the names from the root down, built only for an error.
    std::string NodePath(std::size_t index) const {
        std::vector<const Node*> chain;
        for (long i = static_cast<long>(index); i >= 0;
             i = nodes[static_cast<std::size_t>(i)].parent)
            chain.push_back(&nodes[static_cast<std::size_t>(i)]);
        std::string out = SectionKey(chain.back()->section);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            out += '/';
            out += (*it)->name;
        }
        return out;
    }

    void SetFault(const Fault& fault) {
        error = ContentError{file, PathOf(current), fault.field, fault.message};
        // Up to the building, a fused load reads in the staged order.
        faultMayDiffer = fused && phase != Phase::Read && phase != Phase::Done;
        phase = Phase::Done;
    }
    bool faultMayDiffer = false;
    bool FaultMayDiffer() const override { return faultMayDiffer; }
    ContentSource TakeSource() override { return std::move(text); }

    // ---- reading and flattening
    void Read() {
        std::string_view source;
        std::size_t room = 0;
        if (text.borrowed) {
            source = *text.borrowed;
        } else {
            if (!text.owned) {
                // only a regular file, and only up to the limit of a content file; read with
                // room for the parser to read it in place
                InputFile read = ReadInputFile(file, kMaxContentFileBytes, Parser::kPadding);
                if (!read.Ok()) Fail({}, "cannot read the file: " + read.error);
                text.owned = std::move(read.bytes);
            }
            // The padding the parser reads past the end is written, as blanks, after the text
            // (in the room a file is read with; a text given grows to take it).
            const std::size_t size = text.owned->size();
            text.owned->append(Parser::kPadding, ' ');
            source = std::string_view(*text.owned).substr(0, size);
            room = Parser::kPadding;
        }
        doc = parser->Parse(source, room);
        // (a fused load keeps what it read for a second, staged load after a fault)
        if (!fused) text = {};
        if (!IsObject(doc)) Fail({}, "expected an object at the top level, got " + KindOf(doc));
        CheckKeys(doc, {"assets", "templates", "objects"}, {});
        if (const std::optional<Json> list = Member(doc, "assets")) {
            if (!IsArray(*list)) Fail({}, "\"assets\" must be an array, got " + KindOf(*list));
            std::size_t i = 0;
            for (Json a : ArrayOf(*list)) {
                assets.push_back(
                    AssetNode{a, "assets[" + std::to_string(i++) + "]", nullptr, {}, std::nullopt});
                current = {Where::Kind::Asset, static_cast<long>(assets.size() - 1), 0,
                           Section::Objects};
                if (!IsObject(a)) Fail({}, "expected an object, got " + KindOf(a));
                if (std::optional<Json> name = Member(a, "name"); name && IsString(*name))
                    assets.back().path = "assets/" + std::string(StringOf(*name));
            }
        }
        if (!fused) {
            Flatten("templates", Section::Templates);
            Flatten("objects", Section::Objects);
        }
        total = 1 + 2 * (assets.size() + nodes.size());
    }

    void Flatten(const char* key, Section section) {
        // Back to the file itself; otherwise a fault in the list would be blamed on the last asset
        // or node handled.
        current = {};
        const std::optional<Json> list = Member(doc, key);
        if (!list) return;
        if (!IsArray(*list)) Fail({}, Quoted(key) + " must be an array, got " + KindOf(*list));
        std::size_t i = 0;
        for (Json j : ArrayOf(*list)) FlattenNode(j, -1, section, 0, i++);
    }

    // Depth is bounded by kMaxObjectDepth, and so is the recursion.
    void FlattenNode(const Json& j, int parent, Section section, std::size_t depth,
                     std::size_t index) {
        current = {Where::Kind::Item, parent, index, section};
        if (!IsObject(j)) Fail({}, "expected an object, got " + KindOf(j));
        if (depth > kMaxObjectDepth)
            Fail({}, "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                         " levels of children");
        // the first "name" and the first "children", in one look over the keys
        std::optional<Json> n;
        std::optional<Json> children;
        for (const auto& [k, value] : ObjectOf(j)) {
            if (!n && k == "name") n = value;
            if (!children && k == "children") children = value;
        }
        std::string_view name = "GameObject";
        if (n) name = ExpectString(*n, {}, "\"name\"");
        const int self = static_cast<int>(nodes.size());
        nodes.push_back(Node{j, parent, section, name, {}, nullptr, 0, 0});
        // while its part of the text is at hand
        if (fused) BuildNode(static_cast<std::size_t>(self));
        if (children) {
            current = {Where::Kind::Node, self, 0, section};
            if (!IsArray(*children))
                Fail({}, "\"children\" must be an array, got " + KindOf(*children));
            std::size_t i = 0;
            for (Json child : ArrayOf(*children)) FlattenNode(child, self, section, depth + 1, i++);
        }
    }

    // ---- building
    void BuildAsset(AssetNode& a) {
        // The index comes from the address, so `a` must be an element of `assets` and not a copy.
        current = {Where::Kind::Asset, &a - assets.data(), 0, Section::Objects};
        const Json& j = a.json;
        CheckKeys(j, {"type", "name", "fields"}, {});
        const std::optional<Json> type = Member(j, "type");
        if (!type) Fail({}, "an asset needs a \"type\"");
        a.typeName = std::string(ExpectString(*type, {}, "\"type\""));
        const AssetTypeInfo* info = registry.FindAsset(a.typeName);
        if (!info) Fail({}, "unknown asset type " + Quoted(a.typeName));
        const std::optional<Json> name = Member(j, "name");
        if (!name) Fail({}, "an asset needs a \"name\"");
        std::string assetName(ExpectString(*name, {}, "\"name\""));
        if (assetName.empty()) Fail({}, "an asset needs a \"name\"");
        // The name must be new both to the world and to this file. Commit asks the store again, as
        // another load may have added the name by then.
        if (store.Find(assetName) || assetNames.contains(assetName))
            Fail({}, "an asset named " + Quoted(assetName) + " already exists");
        // The shape is checked here but the fields are only kept: they may refer to assets and
        // objects that do not exist yet.
        if (const std::optional<Json> fields = Member(j, "fields")) {
            if (!IsObject(*fields))
                Fail(FieldPath::Named(a.typeName),
                     "\"fields\" must be an object, got " + KindOf(*fields));
            a.fields = fields;
        }
        a.asset = info->create();
        a.asset->SetName(assetName);
        // Entered after the asset was created, so a name found in this map leads to an asset.
        assetNames.emplace(std::move(assetName), static_cast<std::size_t>(&a - assets.data()));
    }

    void BuildNode(std::size_t index) {
        Node& n = nodes[index];
        current = {Where::Kind::Node, static_cast<long>(index), 0, n.section};
        const Json& j = n.json;
        enum { kName, kId, kTag, kActive, kComponents, kChildren };
        std::array<std::optional<Json>, 6> members;
        if (const KeyFault fault =
                CollectMembers(j,
                               std::to_array<std::string_view>(
                                   {"name", "id", "tag", "active", "components", "children"}),
                               members))
            Fail({}, fault);
        if (n.parent < 0) {
            if (n.section == Section::Templates) {
                if (store.FindTemplate(std::string(n.name)) || templateRoots.contains(n.name))
                    Fail({}, "a template named " + Quoted(n.name) + " already exists");
                templateRoots.emplace(n.name, index);
            }
            n.object = &world.CreateObject(std::string(n.name), &staging);
        } else {
            n.object =
                &nodes[static_cast<std::size_t>(n.parent)].object->CreateChild(std::string(n.name));
        }
        GameObject& object = *n.object;
        if (const std::optional<Json>& id = members[kId]) {
            std::string_view text = ExpectString(*id, {}, "\"id\"");
            n.id = text;
            if (!ids.Add(text, static_cast<std::uint32_t>(index), IdOf()))
                Fail({}, "the id " + Quoted(text) + " is used twice");
        }
        if (const std::optional<Json>& tag = members[kTag])
            object.SetTag(std::string(ExpectString(*tag, {}, "\"tag\"")));
        if (const std::optional<Json>& active = members[kActive]) {
            if (!IsBool(*active))
                Fail({}, "\"active\" must be true or false, got " + KindOf(*active));
            object.SetActive(BoolOf(*active));
        }
        const std::optional<Json>& components = members[kComponents];
        n.firstComponent = static_cast<std::uint32_t>(pending.size());
        if (!components) return;
        if (!IsArray(*components))
            Fail({}, "\"components\" must be an array, got " + KindOf(*components));
        bool hadTransform = false;
        for (Json c : ArrayOf(*components)) {
            if (!IsObject(c)) Fail({}, "a component must be an object, got " + KindOf(c));
            enum { kType, kEnabled, kFields };
            std::array<std::optional<Json>, 3> parts;
            const KeyFault keyFault = CollectMembers(
                c, std::to_array<std::string_view>({"type", "enabled", "fields"}), parts);
            const std::optional<Json>& type = parts[kType];
            if (!type) Fail({}, "a component needs a \"type\"");
            const std::string_view typeName = ExpectString(*type, {}, "a component's \"type\"");
            const FieldPath typePath = FieldPath::Named(typeName);
            if (keyFault) Fail(typePath, keyFault);
            const std::optional<Json>& fields = parts[kFields];
            if (fields && !IsObject(*fields))
                Fail(typePath, "\"fields\" must be an object, got " + KindOf(*fields));
            const std::optional<Json>& enabled = parts[kEnabled];
            if (enabled && !IsBool(*enabled))
                Fail(typePath, "\"enabled\" must be true or false, got " + KindOf(*enabled));
            const bool disabled = enabled && !BoolOf(*enabled);
            const ComponentTypeInfo* info = FindComponentType(typeName);
            if (!info) Fail({}, "unknown component type " + Quoted(typeName));
            Component* component = nullptr;
            if (!info->create) {
                if (hadTransform) Fail(typePath, "the Transform is listed twice");
                if (disabled) Fail(typePath, "a Transform cannot be disabled");
                hadTransform = true;
                component = &object.GetTransform();
            } else {
                if (info->onePerObject)
                    for (std::size_t p = n.firstComponent; p < pending.size(); ++p)
                        if (pending[p].info == info)
                            Fail(typePath, "an object can have only one " + info->name);
                std::unique_ptr<Component> made = info->create();
                if (disabled) made->SetEnabled(false);
                component = &object.AddComponent(std::move(made));
            }
            pending.push_back({component, info, fields});
            ++n.componentCount;
        }
    }

    // The registered type of that name; the last few names found are looked at first, as a file
    // names the same few types again and again.
    const ComponentTypeInfo* FindComponentType(std::string_view name) {
        for (const auto& [seen, info] : recentTypes)
            if (info && seen == name) return info;
        const ComponentTypeInfo* info = registry.FindComponent(name);
        if (info) {
            recentTypes[nextRecentType] = {info->name, info};
            nextRecentType = (nextRecentType + 1) % recentTypes.size();
        }
        return info;
    }
    std::array<std::pair<std::string_view, const ComponentTypeInfo*>, 8> recentTypes{};
    std::size_t nextRecentType = 0;

    // ---- fields
    // Lends the scratch of the next depth for as long as one component or record is read.
    class ScratchLease {
    public:
        explicit ScratchLease(Reader& reader) : reader_(reader) {
            if (reader.fieldDepth == reader.fieldScratch.size()) reader.fieldScratch.emplace_back();
            scratch = &reader.fieldScratch[reader.fieldDepth++];
        }
        ~ScratchLease() { --reader_.fieldDepth; }
        ScratchLease(const ScratchLease&) = delete;
        ScratchLease& operator=(const ScratchLease&) = delete;
        FieldScratch* scratch;

    private:
        Reader& reader_;
    };

    void ReadFields(const FieldPath& owner, const Json& fields, FieldScratch& scratch) {
        const FieldList& list = scratch.list;
        std::vector<unsigned char>& seen = scratch.seen;
        seen.assign(list.Entries().size(), 0);
        for (const auto& [key, value] : ObjectOf(fields)) {
            const FieldEntry* entry = list.Find(key);
            const FieldPath path = owner.Member(key);
            if (!entry) Fail(path, "unknown field");
            const std::size_t at = static_cast<std::size_t>(entry - list.Entries().data());
            if (seen[at]) Fail(path, "the field is listed twice");
            seen[at] = 1;
            ReadValue(entry->value, *entry->type, value, path);
        }
    }

    void ReadAssetFields(AssetNode& a) {
        current = {Where::Kind::Asset, &a - assets.data(), 0, Section::Objects};
        if (!a.fields) return;
        ScratchLease lease(*this);
        lease.scratch->list.Collect(*a.asset);
        ReadFields(FieldPath::Named(a.typeName), *a.fields, *lease.scratch);
    }

    void ReadNodeFields(std::size_t index) {
        Node& n = nodes[index];
        current = {Where::Kind::Node, static_cast<long>(index), 0, n.section};
        for (std::uint32_t i = 0; i < n.componentCount; ++i) {
            const PendingComponent& c = pending[n.firstComponent + i];
            if (!c.fields) continue;
            ScratchLease lease(*this);
            lease.scratch->list.Collect(*c.component);
            ReadFields(FieldPath::Named(c.info->name), *c.fields, *lease.scratch);
        }
    }

    // Once every field of the file is read: the values must make sense together.
    void CheckNode(std::size_t index) {
        Node& n = nodes[index];
        current = {Where::Kind::Node, static_cast<long>(index), 0, n.section};
        for (std::uint32_t i = 0; i < n.componentCount; ++i) {
            const PendingComponent& c = pending[n.firstComponent + i];
            if (!c.info->check) continue;
            FieldFault fault = c.info->check(*c.component);
            if (!fault) continue;
            const FieldPath type = FieldPath::Named(c.info->name);
            Fail(fault.field.empty() ? type : type.Member(fault.field), std::move(fault.message));
        }
    }

    // (`expected` a view: the message is built only for a fault)
    float Number(const Json& j, const FieldPath& field, std::string_view expected) {
        if (!IsNumber(j)) Fail(field, std::string(expected) + ", got " + KindOf(j));
        const std::optional<float> f = ToFloat(DoubleOf(j));
        if (!f) Fail(field, Dump(j) + " is out of range for a float");
        return *f;
    }

    // FloatFromDouble, with the common case of a value in a float's range first.
    static std::optional<float> ToFloat(double d) {
        if (std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))
            return static_cast<float>(d);
        return FloatFromDouble(d);
    }

    template <std::size_t N>
    std::array<float, N> Numbers(const Json& j, const FieldPath& field, std::string_view expected) {
        if (!IsArray(j) || ArrayOf(j).size() != N)
            Fail(field, std::string(expected) + ", got " + Describe(j));
        std::array<float, N> out{};
        std::size_t i = 0;
        for (Json e : ArrayOf(j)) out[i++] = Number(e, field, expected);
        return out;
    }

    // Gives an array with its length, since a wrong length is the usual mismatch: "got an array of
    // 2".
    static std::string Describe(const Json& j) {
        if (IsArray(j)) return "an array of " + std::to_string(ArrayOf(j).size());
        return KindOf(j);
    }

    void ReadValue(void* value, const FieldType& type, const Json& j, const FieldPath& field) {
        switch (type.kind) {
            case FieldKind::Bool:
                if (!IsBool(j)) Fail(field, "expected true or false, got " + KindOf(j));
                *static_cast<bool*>(value) = BoolOf(j);
                return;
            case FieldKind::Integer: {
                if (!IsNumber(j)) Fail(field, "expected an integer, got " + KindOf(j));
                const std::optional<WholeNumber> n = WholeFromJson(j);
                if (!n) Fail(field, "expected an integer, got " + Dump(j));
                if (!StoreInteger(value, type, *n))
                    Fail(field, n->ToString() + " is out of range for " + IntegerName(type));
                return;
            }
            case FieldKind::Float: {
                if (!IsNumber(j)) Fail(field, "expected a number, got " + KindOf(j));
                const double d = DoubleOf(j);
                if (type.size == 4) {
                    const std::optional<float> f = ToFloat(d);
                    if (!f) Fail(field, Dump(j) + " is out of range for a float");
                    *static_cast<float*>(value) = *f;
                } else {
                    *static_cast<double*>(value) = d;
                }
                return;
            }
            case FieldKind::String:
                if (!IsString(j)) Fail(field, "expected a string, got " + KindOf(j));
                static_cast<std::string*>(value)->assign(StringOf(j));
                return;
            case FieldKind::Enum: {
                WholeNumber n;
                if (IsString(j)) {
                    n = EnumValueOf(type, StringOf(j), field);
                } else if (IsNumber(j)) {
                    const std::optional<WholeNumber> whole = WholeFromJson(j);
                    if (!whole) Fail(field, "expected a name or a whole number, got " + Dump(j));
                    n = *whole;
                    CheckEnumValue(type, n, field);
                } else {
                    Fail(field, "expected a name or a number, got " + KindOf(j));
                }
                if (!StoreInteger(value, type, n))
                    Fail(field, n.ToString() + " is out of range for this enum");
                return;
            }
            case FieldKind::Vector2: {
                auto v = Numbers<2>(j, field, "expected an array of 2 numbers");
                *static_cast<Vector2*>(value) = {v[0], v[1]};
                return;
            }
            case FieldKind::Vector3: {
                auto v = Numbers<3>(j, field, "expected an array of 3 numbers");
                *static_cast<Vector3*>(value) = {v[0], v[1], v[2]};
                return;
            }
            case FieldKind::Vector4: {
                auto v = Numbers<4>(j, field, "expected an array of 4 numbers");
                *static_cast<Vector4*>(value) = {v[0], v[1], v[2], v[3]};
                return;
            }
            case FieldKind::Quaternion: {
                const std::string_view expected =
                    "expected an array of 4 numbers (x, y, z, w) or {\"euler\": [x, y, z]}";
                Quaternion q;
                if (IsObject(j)) {
                    CheckKeys(j, {"euler"}, field);
                    const std::optional<Json> euler = Member(j, "euler");
                    if (!euler) Fail(field, std::string(expected) + ", got " + KindOf(j));
                    auto e = Numbers<3>(*euler, field, expected);
                    q = math::Euler(e[0], e[1], e[2]);
                } else {
                    auto v = Numbers<4>(j, field, expected);
                    q = Quaternion(v[3], v[0], v[1], v[2]);
                }
                const float length = glm::length(q);
                if (!std::isfinite(length)) Fail(field, "a rotation this large cannot be used");
                if (!(length > 0.0f)) Fail(field, "a rotation cannot have zero length");
                *static_cast<Quaternion*>(value) = q / length;
                return;
            }
            case FieldKind::Color: {
                const std::string_view expected =
                    "expected an array of 3 or 4 numbers (r, g, b, a)";
                const std::size_t count = IsArray(j) ? ArrayOf(j).size() : 0;
                if (count != 3 && count != 4)
                    Fail(field, std::string(expected) + ", got " + Describe(j));
                float c[4] = {0, 0, 0, 1};
                std::size_t i = 0;
                for (Json e : ArrayOf(j)) c[i++] = Number(e, field, expected);
                *static_cast<Color*>(value) = Color{c[0], c[1], c[2], c[3]};
                return;
            }
            case FieldKind::Record: {
                if (!IsObject(j)) Fail(field, "expected an object, got " + KindOf(j));
                ScratchLease lease(*this);
                lease.scratch->list.CollectRecord(value, type);
                ReadFields(field, j, *lease.scratch);
                return;
            }
            case FieldKind::Sequence: {
                if (!IsArray(j)) Fail(field, "expected an array, got " + KindOf(j));
                const std::size_t count = ArrayOf(j).size();
                if (!type.resize && count != type.fixedCount)
                    Fail(field, "expected an array of " + std::to_string(type.fixedCount) +
                                    " elements, got " + std::to_string(count));
                if (type.resize) type.resize(value, count);
                std::size_t i = 0;
                for (Json e : ArrayOf(j)) {
                    ReadValue(type.at(value, i), *type.element, e, field.At(i));
                    ++i;
                }
                return;
            }
            case FieldKind::Map: {
                if (!IsObject(j)) Fail(field, "expected an object, got " + KindOf(j));
                type.clear(value);
                for (const auto& [text, entry] : ObjectOf(j)) {
                    const FieldPath path = field.Key(text);
                    const MapKey key = ReadKey(*type.key, text, path);
                    ReadValue(type.insert(value, key), *type.element, entry, path);
                }
                return;
            }
            case FieldKind::ObjectRef: {
                if (IsNull(j)) {
                    type.setReference(value, nullptr);
                    return;
                }
                Object* target = ResolveReference(j, type, field);
                if (!type.setReference(value, target)) {
                    // Only a named component can miss the field's type.
                    const std::optional<Json> component = Member(j, "component");
                    Fail(field, "the " + std::string(StringOf(*component)) + " of " +
                                    DescribeReference(j) + " cannot be held by a reference to " +
                                    TypeLabel(*type.target));
                }
                return;
            }
            case FieldKind::AssetRef: {
                if (IsNull(j)) {
                    type.setAsset(value, nullptr);
                    return;
                }
                if (!IsString(j)) Fail(field, "expected an asset name or null, got " + KindOf(j));
                const std::string_view name = StringOf(j);
                AssetRef<Asset> asset = FindAsset(name);
                if (!asset) Fail(field, "no asset named " + Quoted(name));
                const Asset& held = *asset;
                if (!type.setAsset(value, asset))
                    Fail(field, "the asset " + Quoted(name) + " is of type " +
                                    TypeLabel(typeid(held)) + ", not " + TypeLabel(*type.target));
                return;
            }
            case FieldKind::Event:
                ReadBindings(*type.event(value), j, field);
                return;
        }
    }

    // JSON keys are text, so integer and enum keys are parsed from it and passed on as one signed
    // 64-bit number; string keys are passed on as they are.
    MapKey ReadKey(const FieldType& keyType, std::string_view text, const FieldPath& field) {
        MapKey key;
        if (keyType.kind == FieldKind::String) {
            key.text = std::string(text);
            return key;
        }
        std::optional<WholeNumber> n = WholeFromText(text);
        // A number is tried first, then a declared name. EnumValueOf reports an unknown name
        // itself, so the fault below is for integer keys.
        if (!n && keyType.kind == FieldKind::Enum) n = EnumValueOf(keyType, text, field);
        if (!n) Fail(field, Quoted(text) + " is not a valid key (expected an integer)");
        std::int64_t stored = 0;
        // Widening through the key's own integer type checks the range.
        alignas(8) unsigned char buffer[8] = {};
        if (!StoreInteger(buffer, keyType, *n))
            Fail(field, n->ToString() + " is out of range for the key");
        // The bytes are read back as the signed type of the same width so that the sign carries
        // over: the key "-1" for one byte is held as 0xFF, which must widen to -1 and not to 255.
        if (keyType.isSigned) {
            switch (keyType.size) {
                case 1: {
                    std::int8_t x;
                    std::memcpy(&x, buffer, 1);
                    stored = x;
                    break;
                }
                case 2: {
                    std::int16_t x;
                    std::memcpy(&x, buffer, 2);
                    stored = x;
                    break;
                }
                case 4: {
                    std::int32_t x;
                    std::memcpy(&x, buffer, 4);
                    stored = x;
                    break;
                }
                default:
                    std::memcpy(&stored, buffer, 8);
                    break;
            }
        } else {
            // Starts at zero because only the key's own bytes are copied in. An unsigned key of
            // 2^63 or more becomes a negative number with the same bits.
            std::uint64_t x = 0;
            std::memcpy(&x, buffer, keyType.size);
            stored = static_cast<std::int64_t>(x);
        }
        key.number = stored;
        return key;
    }

    // The two base types are named here; other names come from the registry, and a type it has no
    // name for is called a different type.
    std::string TypeLabel(const std::type_info& type) const {
        if (type == typeid(GameObject)) return "GameObject";
        if (type == typeid(Object)) return "object";
        std::string_view name = registry.NameOf(type);
        return name.empty() ? std::string("different type") : std::string(name);
    }

    // For messages only, and usable on a reference that is malformed: without a readable "ref" or
    // "template" it falls back to general words.
    static std::string DescribeReference(const Json& j) {
        if (std::optional<Json> ref = Member(j, "ref"); ref && IsString(*ref))
            return "object " + Quoted(StringOf(*ref));
        if (std::optional<Json> t = Member(j, "template"); t && IsString(*t))
            return "template " + Quoted(StringOf(*t));
        return "the reference";
    }

    AssetRef<Asset> FindAsset(std::string_view name) const {
        // The file comes first because its assets reach the store only with Commit. The two cannot
        // disagree at the time of building, as BuildAsset refuses a name the store already has.
        auto it = assetNames.find(name);
        if (it != assetNames.end()) return assets[it->second].asset;
        return store.Find(std::string(name));
    }

    // The members of a reference, read in one look over its keys.
    struct RefParts {
        std::optional<Json> ref;
        std::optional<Json> tmpl;
        std::optional<Json> component;
        std::optional<Json> index;
    };

    static RefParts ReferenceParts(const Json& j, const FieldPath& field) {
        if (!IsObject(j)) Fail(field, std::string(kExpectedReference) + ", got " + KindOf(j));
        std::array<std::optional<Json>, 4> members;
        if (const KeyFault fault = CollectMembers(
                j, std::to_array<std::string_view>({"ref", "template", "component", "index"}),
                members))
            Fail(field, fault);
        return {members[0], members[1], members[2], members[3]};
    }

    GameObject* ReferencedObject(const Json& j, const FieldPath& field) {
        return ReferencedObject(ReferenceParts(j, field), field);
    }

    GameObject* ReferencedObject(const RefParts& parts, const FieldPath& field) {
        if (parts.ref.has_value() == parts.tmpl.has_value())
            Fail(field, std::string(kExpectedReference));
        if (parts.ref) {
            const std::string_view id = ExpectString(*parts.ref, field, "\"ref\"");
            const long node = ids.Get(id, IdOf());
            if (node < 0) Fail(field, "no object with id " + Quoted(id) + " in this file");
            return nodes[static_cast<std::size_t>(node)].object;
        }
        const std::string_view name = ExpectString(*parts.tmpl, field, "\"template\"");
        auto it = templateRoots.find(name);
        if (it != templateRoots.end()) return nodes[it->second].object;
        if (GameObject* found = store.FindTemplate(std::string(name))) return found;
        Fail(field, "no template named " + Quoted(name));
    }

    std::size_t ReferenceIndex(const Json& j, const FieldPath& field) {
        return ReferenceIndex(Member(j, "index"), field);
    }

    static std::size_t ReferenceIndex(const std::optional<Json>& index, const FieldPath& field) {
        if (!index) return 0;
        const std::optional<WholeNumber> n = WholeFromJson(*index);
        if (!n || n->negative || n->magnitude > std::numeric_limits<std::uint32_t>::max())
            Fail(field, "\"index\" must be a whole number of 0 or more, got " + Dump(*index));
        return static_cast<std::size_t>(n->magnitude);
    }

    // The component of `object` named by `typeName`, at `index` among those of that type.
    Component* NamedComponent(GameObject& object, std::string_view typeName, std::size_t index,
                              const Json& j, const FieldPath& field) {
        const ComponentTypeInfo* info = FindComponentType(typeName);
        if (!info) Fail(field, "unknown component type " + Quoted(typeName));
        if (!info->create) {
            if (index == 0) return &object.GetTransform();
        } else {
            std::size_t seen = 0;
            for (const auto& c : object.Components()) {
                const Component& held = *c;
                if (typeid(held) == *info->type && seen++ == index) return c.get();
            }
        }
        Fail(field, DescribeReference(j) + " has no " + std::string(typeName) +
                        (index > 0 ? " number " + std::to_string(index) : ""));
    }

    Object* ResolveReference(const Json& j, const FieldType& type, const FieldPath& field) {
        const RefParts parts = ReferenceParts(j, field);
        GameObject* object = ReferencedObject(parts, field);
        const std::size_t index = ReferenceIndex(parts.index, field);
        if (const std::optional<Json>& component = parts.component) {
            const std::string_view typeName = ExpectString(*component, field, "\"component\"");
            return NamedComponent(*object, typeName, index, j, field);
        }
        if (type.refTarget != RefTarget::Component) {
            if (index > 0) Fail(field, "\"index\" needs a \"component\"");
            return object;
        }
        // The index-th component that fits the field, the Transform first.
        std::size_t seen = 0;
        if (type.accepts(&object->GetTransform()) && seen++ == index)
            return &object->GetTransform();
        for (const auto& c : object->Components())
            if (type.accepts(c.get()) && seen++ == index) return c.get();
        Fail(field, DescribeReference(j) + " has no " + TypeLabel(*type.target));
    }

    void ReadBindings(ContentEventBase& event, const Json& j, const FieldPath& field) {
        if (!IsArray(j)) Fail(field, "expected an array of bindings, got " + KindOf(j));
        // The file's list replaces the bindings the event was created with; an empty array leaves
        // none.
        event.Bindings().clear();
        std::size_t i = 0;
        for (Json b : ArrayOf(j)) {
            const FieldPath path = field.At(i++);
            if (!IsObject(b))
                Fail(path, "expected a binding {\"target\", \"method\"}, got " + KindOf(b));
            CheckKeys(b, {"target", "method"}, path);
            const std::optional<Json> target = Member(b, "target");
            const std::optional<Json> method = Member(b, "method");
            if (!target || !method) Fail(path, "a binding needs a \"target\" and a \"method\"");
            const std::string_view name = ExpectString(*method, path, "\"method\"");
            // A target is written like any other reference, with the same keys, but null is
            // refused because a binding needs something to call.
            GameObject* object = ReferencedObject(*target, path);
            Component* component = nullptr;
            if (const std::optional<Json> typeName = Member(*target, "component")) {
                component = NamedComponent(*object, ExpectString(*typeName, path, "\"component\""),
                                           ReferenceIndex(*target, path), *target, path);
            } else {
                // The first component whose type registers a method of that name.
                for (const auto& c : object->Components()) {
                    // Types the registry does not know give null and are passed over. Components
                    // are tried in the object's order, so with two that have the method the first
                    // one is bound.
                    const ComponentTypeInfo* info = registry.TypeOf(*c);
                    if (info && info->FindMethod(name)) {
                        component = c.get();
                        break;
                    }
                }
                if (!component)
                    Fail(path, DescribeReference(*target) + " has no component with a method " +
                                   Quoted(name));
            }
            // Bind reports a failure as text, which is empty on success.
            const std::string problem = registry.Bind(event, *component, name);
            if (!problem.empty()) Fail(path, problem);
        }
    }

    // The id of a node, for the table of ids.
    auto IdOf() const {
        return [this](std::uint32_t node) { return nodes[node].id; };
    }

    // ---- stepping
    void Work() {
        switch (phase) {
            case Phase::Read:
                Read();
                phase = Phase::BuildAssets;
                cursor = 0;
                break;
            case Phase::BuildAssets:
                if (cursor < assets.size()) {
                    BuildAsset(assets[cursor++]);
                    break;
                }
                phase = Phase::BuildObjects;
                cursor = 0;
                if (fused) {
                    // Flattened and built at once, as one unit; the table of ids grows as it goes.
                    Flatten("templates", Section::Templates);
                    Flatten("objects", Section::Objects);
                    total = 1 + 2 * (assets.size() + nodes.size());
                    cursor = nodes.size();
                    break;
                }
                // room for an id on every object, so the table never grows while building
                ids.Reserve(nodes.size());
                return;
            case Phase::BuildObjects:
                if (cursor < nodes.size()) {
                    BuildNode(cursor++);
                    break;
                }
                phase = Phase::AssetFields;
                cursor = 0;
                return;
            case Phase::AssetFields:
                if (cursor < assets.size()) {
                    ReadAssetFields(assets[cursor++]);
                    break;
                }
                phase = Phase::ObjectFields;
                cursor = 0;
                return;
            case Phase::ObjectFields:
                if (cursor < nodes.size()) {
                    ReadNodeFields(cursor++);
                    break;
                }
                // A check may look at what other objects' fields refer to: all are read now.
                for (std::size_t i = 0; i < nodes.size(); ++i) CheckNode(i);
                phase = Phase::Done;
                return;
            case Phase::Done:
                return;
        }
        ++done;
    }

    // ---- the loader's interface
    bool Step(std::size_t budget) override {
        Reader& s = *this;
        // Another world may be current between steps, so this one is made current for the length
        // of the call and the former one is put back after it, also on a fault.
        content_internal::CurrentWorldScope current(s.world);
        // Stops at the largest value instead of wrapping: with 3 units done and the largest
        // budget, a plain sum would be 2 and no work would be done.
        const std::size_t stop = budget > std::numeric_limits<std::size_t>::max() - s.done
                                     ? std::numeric_limits<std::size_t>::max()
                                     : s.done + budget;
        try {
            while (s.phase != Phase::Done && s.done < stop) s.Work();
            // Phase changes cost no unit; finish them so that the last unit ends staging.
            while (s.phase != Phase::Done && s.done >= s.total) s.Work();
        } catch (const Fault& fault) {
            s.SetFault(fault);
        } catch (const std::exception& e) {
            // Nothing but a fault of the machine (memory) ends up here; the load still fails whole.
            s.SetFault(Fault{{}, std::string("cannot load: ") + e.what()});
        }
        return s.phase == Phase::Done;
    }
    bool Finished() const override { return phase == Phase::Done; }
    float Progress() const override {
        const Reader& s = *this;
        // A failed load also shows 1, as there is nothing left to wait for.
        if (s.phase == Phase::Done) return 1.0f;
        return static_cast<float>(s.done) / static_cast<float>(s.total);
    }
    const std::optional<ContentError>& Error() const override { return error; }
    bool Commit() override {
        Reader& s = *this;
        // Refuses a load that is unfinished, failed or already committed. In the first and last
        // case no error is recorded, so false alone does not mean there is one.
        if (s.phase != Phase::Done || s.error || s.committed) return false;
        try {
            // Names are checked again because the store may have gained some since they were
            // built. All checks come before the first change, so a clash leaves the world's assets
            // and templates as they were.
            for (const AssetNode& a : s.assets) {
                s.current = {Where::Kind::Asset, &a - s.assets.data(), 0, Section::Objects};
                if (s.store.Find(a.asset->Name()))
                    Fail({}, "an asset named " + Quoted(a.asset->Name()) + " already exists");
            }
            for (const auto& [name, index] : s.templateRoots) {
                s.current = {Where::Kind::Node, static_cast<long>(index), 0, Section::Templates};
                if (s.store.FindTemplate(name))
                    Fail({}, "a template named " + Quoted(name) + " already exists");
            }
        } catch (const Fault& fault) {
            // Turns a finished load into a failed one, so that Error() tells why and a further
            // Commit is refused.
            s.SetFault(fault);
            return false;
        }
        s.committed = true;
        for (AssetNode& a : s.assets) {
            s.store.Add(a.asset);
            s.content.assets.push_back(a.asset);
        }
        // Only the roots are handed out; the children hang below them.
        for (const Node& n : s.nodes) {
            if (n.parent >= 0) continue;
            (n.section == Section::Templates ? s.content.templates : s.content.objects)
                .push_back(n.object);
        }
        // Templates move to the world's own scene for them. The other objects stay in staging, and
        // the caller has to move them before it unloads that scene.
        s.world.MoveToScene(s.content.templates, s.world.TemplateScene());
        return true;
    }
    const LoadedContent& Content() const override { return content; }
};

// Consulted when a loader is created, so a change leaves loaders already at work with the parser
// they began with. It is atomic so that it can be set while another thread creates one.
std::atomic<content_internal::JsonParser> g_parser{content_internal::JsonParser::Fast};

}  // namespace

namespace content_internal {

void UseJsonParser(JsonParser parser) {
    g_parser = parser;
}

JsonParser CurrentJsonParser() {
    return g_parser;
}

}  // namespace content_internal

// Holds the reader by its interface, so the choice of parser does not show in the loader's own
// type.
struct ContentLoader::Impl {
    std::unique_ptr<LoadSteps> steps;
};

namespace {

std::unique_ptr<LoadSteps> MakeSteps(World& world, Scene& staging, std::string fileName,
                                     ContentSource text, bool fused = false) {
#if DUORUN_CONTENT_FAST_JSON
    if (g_parser != content_internal::JsonParser::Tape)
        return std::make_unique<Reader<FastParser>>(world, staging, std::move(fileName),
                                                    std::move(text), fused);
#endif
    return std::make_unique<Reader<TapeParser>>(world, staging, std::move(fileName),
                                                std::move(text), fused);
}

}  // namespace

ContentLoader::ContentLoader(World& world, Scene& staging, std::string fileName,
                             std::optional<std::string> text)
    : impl_(std::make_unique<Impl>()) {
    impl_->steps =
        MakeSteps(world, staging, std::move(fileName), ContentSource{std::move(text), {}});
}

// Defined here because destroying the unique_ptr needs the complete Impl.
ContentLoader::~ContentLoader() = default;

bool ContentLoader::Step(std::size_t budget) {
    return impl_->steps->Step(budget);
}

bool ContentLoader::Finished() const {
    return impl_->steps->Finished();
}

float ContentLoader::Progress() const {
    return impl_->steps->Progress();
}

const std::optional<ContentError>& ContentLoader::Error() const {
    return impl_->steps->Error();
}

bool ContentLoader::Commit() {
    return impl_->steps->Commit();
}

const LoadedContent& ContentLoader::Content() const {
    return impl_->steps->Content();
}

// ---- keeping the parser ------------------------------------------------------------------

namespace {

template <class Parser>
struct ParserHold {
    explicit ParserHold(World& world) : spare(world.Get<KeptParser<Parser>>().spare) {
        ++spare->holds;
    }
    ~ParserHold() {
        if (--spare->holds == 0) spare->parser.reset();
    }
    ParserHold(const ParserHold&) = delete;
    ParserHold& operator=(const ParserHold&) = delete;
    std::shared_ptr<SpareParser<Parser>> spare;
};

struct ParserHolds {
    explicit ParserHolds(World& world)
        :
#if DUORUN_CONTENT_FAST_JSON
          fast(world),
#endif
          tape(world) {
    }
#if DUORUN_CONTENT_FAST_JSON
    ParserHold<FastParser> fast;
#endif
    ParserHold<TapeParser> tape;
};

}  // namespace

KeepContentParser::KeepContentParser(World& world) : hold_(std::make_shared<ParserHolds>(world)) {}

KeepContentParser::~KeepContentParser() = default;

// ---- the one-call loads -------------------------------------------------------------------

std::string ContentError::ToString() const {
    // Parts that are empty are left out with their colon: `level.json: objects/Level: Mover.speed:
    // unknown field`, or just `level.json: cannot read the file`.
    std::string out = file;
    if (!objectPath.empty()) out += ": " + objectPath;
    if (!field.empty()) out += ": " + field;
    out += ": " + message;
    return out;
}

namespace {

// `text` (when given) is read before this returns, and is not copied. The load builds each
// object as soon as it is flattened, while that part of the parsed text is still in cache; should
// it fail where a staged load could have failed first elsewhere, the staged load is run on the
// same text to name the fault it would have named.
LoadResult Load(World& world, std::string fileName, std::optional<std::string_view> text,
                Scene* scene) {
    content_internal::CurrentWorldScope current(world);
    Scene& target = scene ? *scene : world.ActiveScene();
    const std::string stagingName = "<loading " + fileName + ">";
    Scene* staging = &world.CreateScene(stagingName, -1, false);
    LoadResult result;
    {
        std::unique_ptr<LoadSteps> loader =
            MakeSteps(world, *staging, fileName, ContentSource{std::nullopt, text}, true);
        while (!loader->Step(std::numeric_limits<std::size_t>::max())) {
        }
        if (loader->Error() && loader->FaultMayDiffer()) {
            ContentSource read = loader->TakeSource();
            loader.reset();
            world.UnloadSceneNow(*staging);
            staging = &world.CreateScene(stagingName, -1, false);
            loader = MakeSteps(world, *staging, std::move(fileName), std::move(read));
            while (!loader->Step(std::numeric_limits<std::size_t>::max())) {
            }
        }
        if (loader->Error() || !loader->Commit()) {
            result.error = loader->Error();
        } else {
            result.content = loader->Content();
        }
    }
    if (result.error) {
        world.UnloadSceneNow(*staging);
        return result;
    }
    world.MoveToScene(result.content.objects, target);
    world.UnloadSceneNow(*staging);
    return result;
}

}  // namespace

LoadResult LoadContentFile(World& world, const std::string& path, Scene* scene) {
    // No text means the loader reads the file at `path`; the same string names the file in errors.
    return Load(world, path, std::nullopt, scene);
}

LoadResult LoadContentText(World& world, std::string_view text, std::string_view fileName,
                           Scene* scene) {
    return Load(world, std::string(fileName), text, scene);
}

}  // namespace duorun
