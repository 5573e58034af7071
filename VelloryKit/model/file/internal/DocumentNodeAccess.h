#pragma once

#include "model/file/RecordReader.h"
#include "platform/json/JSONDocument.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellory {

// Records read straight from a parsed JSONDocument, with no JSONValue tree in between.
template<> struct JSONNodeAccess<simdjson::dom::element> {
    using Element = simdjson::dom::element;
    using Type = simdjson::dom::element_type;

    // The members of one object, gathered once so that each lookup is a short scan of keys.
    class Members {
    public:
        explicit Members(simdjson::dom::object object)
        {
            for (auto field : object) {
                const Member member {field.key, field.value, signatureOf(field.key)};
                if (count_ < inlineCount)
                    new (inline_ + count_ * sizeof(Member)) Member(member);
                else
                    overflow_.push_back(member);
                ++count_;
            }
        }

        const Element* find(std::string_view key) const
        {
            const auto signature = signatureOf(key);
            for (std::size_t i = count_; i > 0; --i) {
                const auto& member = at(i - 1);
                if (member.signature == signature && member.key == key)
                    return &member.value;
            }
            return nullptr;
        }

        template<class Visit> void forEach(Visit visit) const
        {
            for (std::size_t i = 0; i < count_; ++i) {
                const auto& member = at(i);
                // Only the last of a repeated key counts.
                if (find(member.key) == &member.value)
                    visit(member.key, member.value);
            }
        }

    private:
        struct Member {
            std::string_view key;
            Element value;
            std::uint32_t signature;
        };
        static_assert(std::is_trivially_copyable_v<Member> && std::is_trivially_destructible_v<Member>);
        // Records have a dozen keys or so; an object with more keeps the rest on the heap.
        static constexpr std::size_t inlineCount = 20;

        // Length and first and last byte: keys that differ in them are told apart without
        // comparing their text.
        static std::uint32_t signatureOf(std::string_view key)
        {
            if (key.empty())
                return 0;
            return static_cast<std::uint32_t>(key.size()) << 16
                | static_cast<std::uint32_t>(static_cast<unsigned char>(key.front())) << 8
                | static_cast<unsigned char>(key.back());
        }

        const Member& at(std::size_t index) const
        {
            if (index < inlineCount)
                return *std::launder(reinterpret_cast<const Member*>(inline_ + index * sizeof(Member)));
            return overflow_[index - inlineCount];
        }

        // Only the first count_ places are made: an object's members are gathered for every record
        // read, and most places would never be used.
        alignas(Member) unsigned char inline_[inlineCount * sizeof(Member)];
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
    static Members members(const Element& value) { return Members(value.get_object().value_unsafe()); }
    static const Element* member(const Members& members, std::string_view key) { return members.find(key); }
    template<class Visit> static void forEachMember(const Members& members, Visit visit)
    {
        members.forEach(visit);
    }
};

using DocumentRecordReader = BasicRecordReader<simdjson::dom::element>;

} // namespace vellory
