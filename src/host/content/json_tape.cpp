#include "host/content/json_tape.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace duorun {

// Turns the parser's events into nodes, stopping at the first fault.
class JsonTape::Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    Builder(JsonTape& tape, std::size_t maxDepth) : tape_(tape), maxDepth_(maxDepth) {}

    // the fault that stopped the parse / empty
    std::string fault;
    // A whole number beyond 64 bits was read as a double. The fast parser refuses it; so does
    // the tape, once the rest of the text has shown no fault that comes first.
    bool wideInteger = false;

    bool null() override { return Add(JsonKind::Null); }
    bool boolean(bool value) override {
        if (!Add(JsonKind::Bool)) return false;
        tape_.nodes_.back().flag = value;
        return true;
    }
    bool number_integer(number_integer_t value) override {
        if (!Add(JsonKind::Int64)) return false;
        tape_.nodes_.back().number.i = value;
        return true;
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            if (!Add(JsonKind::Int64)) return false;
            tape_.nodes_.back().number.i = static_cast<std::int64_t>(value);
            return true;
        }
        if (!Add(JsonKind::Uint64)) return false;
        tape_.nodes_.back().number.u = value;
        return true;
    }
    bool number_float(number_float_t value, const string_t& written) override {
        if (written.find_first_of(".eE") == string_t::npos) wideInteger = true;
        if (!Add(JsonKind::Double)) return false;
        tape_.nodes_.back().number.d = value;
        return true;
    }
    bool string(string_t& value) override { return AddString(JsonKind::String, value); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(JsonKind::Object); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonKind::Array); }
    bool end_array() override { return Close(); }
    bool key(string_t& value) override {
        ++tape_.nodes_[open_.back()].count;
        // A key is a node of its own that ends where it starts.
        return AddString(JsonKind::String, value, false);
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        fault = (e.id == 406 ? "a number beyond the range of a double near byte "
                             : "malformed JSON near byte ") +
                std::to_string(position);
        return false;
    }

private:
    // Adds a value to the array or object open at the end.
    bool Add(JsonKind kind, bool counted = true) {
        if (tape_.nodes_.size() >= std::numeric_limits<std::uint32_t>::max()) {
            fault = "more values than a content file can hold";
            return false;
        }
        if (counted && !open_.empty()) {
            Node& parent = tape_.nodes_[open_.back()];
            if (parent.kind == JsonKind::Array) ++parent.count;
        }
        Node node{};
        node.kind = kind;
        node.end = static_cast<std::uint32_t>(tape_.nodes_.size() + 1);
        tape_.nodes_.push_back(node);
        return true;
    }
    bool AddString(JsonKind kind, const string_t& value, bool counted = true) {
        if (value.size() > std::numeric_limits<std::uint32_t>::max() ||
            tape_.chars_.size() > std::numeric_limits<std::uint32_t>::max() - value.size()) {
            fault = "more text than a content file can hold";
            return false;
        }
        if (!Add(kind, counted)) return false;
        Node& node = tape_.nodes_.back();
        node.offset = static_cast<std::uint32_t>(tape_.chars_.size());
        node.length = static_cast<std::uint32_t>(value.size());
        tape_.chars_ += value;
        return true;
    }
    bool Open(JsonKind kind) {
        if (open_.size() + 1 > maxDepth_) {
            fault = "arrays and objects nested deeper than " + std::to_string(maxDepth_);
            return false;
        }
        if (!Add(kind)) return false;
        open_.push_back(static_cast<std::uint32_t>(tape_.nodes_.size() - 1));
        return true;
    }
    bool Close() {
        tape_.nodes_[open_.back()].end = static_cast<std::uint32_t>(tape_.nodes_.size());
        open_.pop_back();
        return true;
    }

    JsonTape& tape_;
    std::size_t maxDepth_;
    // the arrays and objects not yet closed, outermost first
    std::vector<std::uint32_t> open_;
};

JsonTape::JsonTape() = default;
JsonTape::~JsonTape() = default;
JsonTape::JsonTape(JsonTape&&) noexcept = default;
JsonTape& JsonTape::operator=(JsonTape&&) noexcept = default;

std::string JsonTape::Parse(std::string_view text, std::size_t maxDepth) {
    nodes_.clear();
    chars_.clear();
    Builder builder(*this, maxDepth);
    nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    // The reading parser takes a NUL byte for the end of the text and would ignore what follows;
    // no JSON text holds one (inside a string it must be escaped), so the text is refused there.
    if (const std::size_t nul = text.find('\0'); builder.fault.empty() && nul != text.npos)
        builder.fault = "malformed JSON near byte " + std::to_string(nul + 1);
    if (builder.fault.empty() && builder.wideInteger)
        builder.fault = "a number that does not fit (whole numbers take at most 64 bits)";
    // The reading parser skips a byte-order mark; the fast one refuses it, and so does the tape.
    if (builder.fault.empty() && text.starts_with("\xEF\xBB\xBF"))
        builder.fault = "malformed JSON: the file starts with a byte-order mark";
    if (!builder.fault.empty()) {
        nodes_.clear();
        chars_.clear();
    }
    return builder.fault;
}

}  // namespace duorun
