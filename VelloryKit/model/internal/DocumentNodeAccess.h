/*
 * Lets BasicRecordReader look up the fields of a simdjson object by key, in whatever order a
 * record asks for them. Constructing the reader copies the object's keys and element handles into
 * a Members, and later lookups scan that copy from its end, so the last of a repeated key wins.
 * The keys and elements still point into the parsed document, which must outlive the reader.
 */
#pragma once

#include "model/RecordReader.h"
#include "platform/JSONDocument.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory {

// Records read straight from a parsed JSONDocument, with no JSONValue tree in between.
template<> struct JSONNodeAccess<simdjson::dom::element> {
    using Element = simdjson::dom::element;
    using Type = simdjson::dom::element_type;

    // The members of one object, gathered once so that each lookup is a short scan of keys. Records
    // have a dozen keys or so; an object with more keeps the rest on the heap.
    class Members {
    public:
        explicit Members(simdjson::dom::object object)
        {
            for (auto field : object) {
                // The 25th member is the first to go to the heap. Overflow members get no
                // signature, and count_ runs over both stores.
                if (count_ < inlineCount) {
                    inline_[count_] = {field.key, field.value};
                    signatures_[count_] = signatureOf(field.key);
                } else {
                    overflow_.emplace_back(field.key, field.value);
                }
                ++count_;
            }
        }

        // The pointer leads into this object's own storage, so it holds only as long as this
        // Members does. A key that is not there gives nullptr.
        const Element* find(std::string_view key) const
        {
            const auto signature = signatureOf(key);
            // Runs backwards so that a, b, a finds the second a. The index is i - 1 because an
            // unsigned counter cannot pass below zero.
            for (std::size_t i = count_; i > 0; --i) {
                // The bound is tested first, since signatures_ has no entry for overflow members;
                // those go straight to the text comparison.
                if (i - 1 < inlineCount && signatures_[i - 1] != signature)
                    continue;
                const auto& [candidate, value] = at(i - 1);
                // Equal signatures do not prove equal keys: "name" and "nice" share length, first
                // and last byte.
                if (candidate == key)
                    return &value;
            }
            return nullptr;
        }

        template<class Visit> void forEach(Visit visit) const
        {
            // Each member costs a lookup of its own, told apart by address. For a, b, a the visits
            // are b, then the last a.
            for (std::size_t i = 0; i < count_; ++i) {
                const auto& [key, value] = at(i);
                // Only the last of a repeated key counts.
                if (find(key) == &value)
                    visit(key, value);
            }
        }

    private:
        using Member = std::pair<std::string_view, Element>;
        static constexpr std::size_t inlineCount = 24;

        // Length and first and last byte: keys that differ in them are told apart without
        // comparing their text.
        static std::uint32_t signatureOf(std::string_view key)
        {
            // front() and back() need at least one byte.
            if (key.empty())
                return 0;
            // "id" gives 0x00026964: length 2, then 0x69 and 0x64. Going through unsigned char
            // keeps a byte above 0x7F from spreading its sign over the length bits.
            return static_cast<std::uint32_t>(key.size()) << 16
                | static_cast<std::uint32_t>(static_cast<unsigned char>(key.front())) << 8
                | static_cast<unsigned char>(key.back());
        }

        const Member& at(std::size_t index) const
        {
            // Index 24 is overflow_[0].
            return index < inlineCount ? inline_[index] : overflow_[index - inlineCount];
        }

        std::array<Member, inlineCount> inline_ {};
        // Entry i belongs to inline_[i]; both are filled together.
        std::array<std::uint32_t, inlineCount> signatures_ {};
        std::vector<Member> overflow_;
        std::size_t count_ = 0;
    };

    static JSONValue::Kind kind(const Element& value)
    {
        switch (value.type()) {
        case Type::ARRAY:
            return JSONValue::Kind::array;
        case Type::OBJECT:
            return JSONValue::Kind::object;
        case Type::INT64:
        case Type::UINT64:
        case Type::DOUBLE:
            return JSONValue::Kind::number;
        case Type::STRING:
            return JSONValue::Kind::string;
        case Type::BOOL:
            return JSONValue::Kind::boolean;
        // Null shares the return below, and BasicRecordReader::find turns this kind into nullptr,
        // the same as a missing key.
        case Type::NULL_VALUE:
            break;
        }
        return JSONValue::Kind::null;
    }
    static std::optional<std::string_view> text(const Element& value)
    {
        std::string_view text;
        if (value.get_string().get(text))
            return std::nullopt;
        return text;
    }
    static std::optional<bool> boolean(const Element& value)
    {
        bool flag;
        if (value.get_bool().get(flag))
            return std::nullopt;
        return flag;
    }
    // Every number as the double it is, as JSONValue holds it.
    static std::optional<double> number(const Element& value)
    {
        switch (value.type()) {
        case Type::INT64:
            // The case has already settled the type, which value_unsafe does not check.
            return static_cast<double>(value.get_int64().value_unsafe());
        case Type::UINT64:
            return static_cast<double>(value.get_uint64().value_unsafe());
        case Type::DOUBLE:
            return value.get_double().value_unsafe();
        default:
            return std::nullopt;
        }
    }
    static bool isArray(const Element& value) { return value.type() == Type::ARRAY; }
    static simdjson::dom::array array(const Element& value) { return value.get_array().value_unsafe(); }
    static bool isObject(const Element& value) { return value.type() == Type::OBJECT; }
    // Needs an object; membersOf tests isObject before calling this. Each call gathers the members
    // anew, so the reader keeps the result.
    static Members members(const Element& value) { return Members(value.get_object().value_unsafe()); }
    static const Element* member(const Members& members, std::string_view key) { return members.find(key); }
    template<class Visit> static void forEachMember(const Members& members, Visit visit)
    {
        members.forEach(visit);
    }
};

using DocumentRecordReader = BasicRecordReader<simdjson::dom::element>;

} // namespace vellory
