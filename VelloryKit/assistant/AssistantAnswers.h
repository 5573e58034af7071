#pragma once

#include "assistant/AssistantAPI.h"
#include "platform/json/JSONValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bodies the hosted assistant answers with. Each record reads its JSON object with a plain
// reader: required keys must be there (not null) with the right type, optional ones may be missing
// or null, unknown keys are ignored; anything else throws JSONRecordError. Each writes the same form,
// optional members only when present.
namespace vellory {

// What a work request cost.
struct AssistantAPI::Credits {
    std::int64_t charged = 0;
    // The account's balance after the charge.
    std::int64_t balance = 0;

    JSONValue toJSON() const;
    static Credits fromJSON(const JSONValue& value);

    bool operator==(const Credits&) const = default;
};

struct AssistantAPI::ActionResponse {
    struct Result {
        // "suggestion", "comments" or "none" for the service to mean something; any text reads.
        std::string type {};
        std::optional<std::string> text {};
        std::optional<std::string> rationale {};
        std::optional<std::vector<std::string>> comments {};
        std::optional<std::string> message {};

        bool operator==(const Result&) const = default;
    };

    Result result {};
    Credits credits {};

    JSONValue toJSON() const;
    static ActionResponse fromJSON(const JSONValue& value);

    bool operator==(const ActionResponse&) const = default;
};

struct AssistantAPI::SectionResponse {
    struct Comment {
        // The id of one of the blocks the request sent.
        std::string block {};
        std::string text {};

        bool operator==(const Comment&) const = default;
    };
    struct Result {
        std::string type {};
        std::optional<std::vector<Comment>> comments {};
        std::optional<std::string> overall {};
        std::optional<std::string> message {};

        bool operator==(const Result&) const = default;
    };

    Result result {};
    Credits credits {};

    JSONValue toJSON() const;
    static SectionResponse fromJSON(const JSONValue& value);

    bool operator==(const SectionResponse&) const = default;
};

struct AssistantAPI::PictureResponse {
    struct Image {
        std::optional<std::string> mimeType {};
        // The picture file's bytes in Base64.
        std::string data {};

        bool operator==(const Image&) const = default;
    };

    Image image {};
    Credits credits {};

    JSONValue toJSON() const;
    static PictureResponse fromJSON(const JSONValue& value);

    bool operator==(const PictureResponse&) const = default;
};

// The answer of the sign-in exchange.
struct AssistantAPI::SignInResult {
    // The account key: a secret, kept only in the secret store.
    std::string key {};
    std::string email {};

    JSONValue toJSON() const;
    static SignInResult fromJSON(const JSONValue& value);

    bool operator==(const SignInResult&) const = default;
};

} // namespace vellory
