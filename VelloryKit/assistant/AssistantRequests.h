#pragma once

#include "assistant/AssistantAPI.h"
#include "platform/json/JSONValue.h"

#include <optional>
#include <string>
#include <vector>

// The bodies the application sends to the hosted assistant. Each record writes the JSON object the
// service reads (keys sorted when written, optional members left out when absent) and reads the same
// form back: every key that is always written is required, keys nobody knows are ignored, and a
// missing or mistyped key throws JSONRecordError.
namespace vellory {

// Where a piece of text stands in the manuscript.
struct AssistantAPI::Context {
    struct ProjectInfo {
        std::string title {};
        std::string kind {};
        std::string language {};
        std::string styleGuide {};
        std::string synopsis {};

        bool operator==(const ProjectInfo&) const = default;
    };
    struct SectionInfo {
        std::string title {};
        std::string kind {};
        std::string synopsis {};

        bool operator==(const SectionInfo&) const = default;
    };
    struct EntryInfo {
        struct Attribute {
            std::string key {};
            std::string value {};

            bool operator==(const Attribute&) const = default;
        };

        std::string name {};
        std::vector<std::string> aliases {};
        std::string kind {};
        std::string summary {};
        std::vector<Attribute> attributes {};

        bool operator==(const EntryInfo&) const = default;
    };

    ProjectInfo project {};
    SectionInfo section {};
    std::string before {};
    std::string after {};
    std::vector<EntryInfo> entries {};

    JSONValue toJSON() const;
    static Context fromJSON(const JSONValue& value);

    bool operator==(const Context&) const = default;
};

// One block action.
struct AssistantAPI::ActionRequest {
    struct BlockInfo {
        std::string kind {};
        std::string text {};

        bool operator==(const BlockInfo&) const = default;
    };

    std::string action {};
    // Empty when no model is chosen.
    std::string model {};
    std::string requestID {};
    BlockInfo block {};
    Context context {};

    JSONValue toJSON() const;
    static ActionRequest fromJSON(const JSONValue& value);

    bool operator==(const ActionRequest&) const = default;
};

// One whole-section action.
struct AssistantAPI::SectionRequest {
    struct BlockInfo {
        std::string id {};
        std::string kind {};
        std::string text {};

        bool operator==(const BlockInfo&) const = default;
    };

    std::string action {};
    std::string model {};
    std::string requestID {};
    std::vector<BlockInfo> blocks {};
    Context context {};

    JSONValue toJSON() const;
    static SectionRequest fromJSON(const JSONValue& value);

    bool operator==(const SectionRequest&) const = default;
};

// One picture for an illustration block.
struct AssistantAPI::PictureRequest {
    struct Direction {
        // None when the art direction chose no style.
        std::optional<std::string> style {};
        std::string notes {};
        std::string shape {};

        bool operator==(const Direction&) const = default;
    };
    struct Reference {
        std::string entry {};
        std::string caption {};
        std::string mimeType {};
        // Standard Base64, padded, without line breaks.
        std::string data {};

        bool operator==(const Reference&) const = default;
    };

    std::string brief {};
    Direction direction {};
    std::string requestID {};
    Context context {};
    // None (the key left out) when there are no reference pictures.
    std::optional<std::vector<Reference>> references {};

    JSONValue toJSON() const;
    static PictureRequest fromJSON(const JSONValue& value);

    bool operator==(const PictureRequest&) const = default;
};

} // namespace vellory
