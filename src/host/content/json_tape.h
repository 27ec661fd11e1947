// JsonTape: a JSON text parsed into one flat, read-only array of values that the content loader
// walks in place. It is the loader's parser where the desktop's fast parser is not available
// (the browser build), and it names the fault in a text either parser refused. It reads a text
// as the fast parser does: numbers to the same values bit for bit (whole numbers as 64-bit
// integers, the rest as correctly rounded doubles), object keys in the order written with
// repeats kept, and the same texts refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace duorun {

// The kind of a JSON value. The letters are those the fast parser tags its values with, so that
// its tags convert to these for free.
enum class JsonKind : char {
    Array = '[',
    Object = '{',
    // a whole number that fits a signed 64-bit integer
    Int64 = 'l',
    // a whole number above the signed 64-bit range that fits an unsigned one
    Uint64 = 'u',
    // a number with a fraction or an exponent
    Double = 'd',
    String = '"',
    Bool = 't',
    Null = 'n',
};

class JsonTape {
    // A value; an array or object is followed by its elements (an object's as key, value,
    // key, value...), and `end` is the index after the last of them.
    struct Node {
        JsonKind kind;
        bool flag = false;
        std::uint32_t end = 0;
        // elements of an array, members of an object
        std::uint32_t count = 0;
        // a string: where its characters start in chars_ and how many there are
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        union {
            std::int64_t i;
            std::uint64_t u;
            double d;
        } number{};
    };

public:
    class Value;
    // One member of an object, in the order written.
    struct Member;

    // The elements of an array / members of an object, walked in order.
    template <class Item>
    class Range {
    public:
        class Iterator {
        public:
            Item operator*() const;
            Iterator& operator++() {
                // A member is its key and its value; the next one starts after the value.
                const std::uint32_t value = std::is_same_v<Item, Member> ? at_ + 1 : at_;
                at_ = tape_->nodes_[value].end;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return at_ != other.at_; }

        private:
            friend class Range;
            Iterator(const JsonTape* tape, std::uint32_t at) : tape_(tape), at_(at) {}
            const JsonTape* tape_;
            std::uint32_t at_;
        };

        Iterator begin() const { return {tape_, first_}; }
        Iterator end() const { return {tape_, last_}; }
        std::size_t size() const { return count_; }

    private:
        friend class Value;
        Range(const JsonTape* tape, std::uint32_t first, std::uint32_t last, std::size_t count)
            : tape_(tape), first_(first), last_(last), count_(count) {}
        const JsonTape* tape_;
        std::uint32_t first_;
        std::uint32_t last_;
        std::size_t count_;
    };

    // A value of the tape; valid as long as the tape is and is not parsed again.
    class Value {
    public:
        // No value: only to be assigned.
        Value() = default;
        JsonKind Kind() const { return Self().kind; }
        bool Bool() const { return Self().flag; }
        std::int64_t Int64() const { return Self().number.i; }
        std::uint64_t Uint64() const { return Self().number.u; }
        // Any number as a double, whole numbers converted as the fast parser converts them.
        double Double() const {
            const Node& n = Self();
            if (n.kind == JsonKind::Int64) return static_cast<double>(n.number.i);
            if (n.kind == JsonKind::Uint64) return static_cast<double>(n.number.u);
            return n.number.d;
        }
        std::string_view String() const {
            const Node& n = Self();
            return std::string_view(tape_->chars_).substr(n.offset, n.length);
        }
        Range<Value> Array() const { return {tape_, at_ + 1, Self().end, Self().count}; }
        Range<Member> Object() const { return {tape_, at_ + 1, Self().end, Self().count}; }

    private:
        friend class JsonTape;
        template <class Item>
        friend class Range;
        Value(const JsonTape* tape, std::uint32_t at) : tape_(tape), at_(at) {}
        const Node& Self() const { return tape_->nodes_[at_]; }
        const JsonTape* tape_ = nullptr;
        std::uint32_t at_ = 0;
    };

    struct Member {
        std::string_view key;
        Value value;
    };

    JsonTape();
    ~JsonTape();
    JsonTape(JsonTape&&) noexcept;
    JsonTape& operator=(JsonTape&&) noexcept;

    // Parses `text`, whose arrays and objects nest at most `maxDepth` deep. The fault, in the
    // words of a content error / empty when the text was read; Root() is then its value.
    std::string Parse(std::string_view text, std::size_t maxDepth);
    Value Root() const { return {this, 0}; }

private:
    class Builder;
    template <class Item>
    friend class Range;

    std::vector<Node> nodes_;
    std::string chars_;
};

template <class Item>
Item JsonTape::Range<Item>::Iterator::operator*() const {
    if constexpr (std::is_same_v<Item, Member>)
        return Member{Value(tape_, at_).String(), Value(tape_, at_ + 1)};
    else
        return Value(tape_, at_);
}

}  // namespace duorun
