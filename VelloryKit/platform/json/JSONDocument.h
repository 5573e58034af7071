#pragma once

#include "platform/files/FileBytes.h"

#include <simdjson.h>

#include <memory>
#include <string_view>

namespace vellory {

// JSON text parsed by simdjson into its document form, by the rules of JSONValue::parse: strict
// JSON, the text trimmed of Unicode white space first, empty text an empty object, integers of any
// length read as doubles, nesting deeper than JSONValue::maxDepth refused. Failures throw
// JSONValue::ParseError with the same sentences as JSONValue::parse.
//
// Readers walk the document straight into their own values, with no tree in between. Each thread
// keeps one parser whose buffers are reused from document to document; a document parsed while the
// thread's parser is still in use (or an exceptionally large one) gets a parser of its own. Only
// .cpp files include this header, so simdjson stays out of the library's public types.
class JSONDocument {
public:
    explicit JSONDocument(std::string_view text);
    // The bytes are parsed where they are, using their padding; they must outlive the document.
    explicit JSONDocument(const FileBytes& bytes);
    JSONDocument(const JSONDocument&) = delete;
    JSONDocument& operator=(const JSONDocument&) = delete;
    ~JSONDocument();

    // Valid while this document lives.
    simdjson::dom::element root() const { return root_; }

private:
    class Lease;

    JSONDocument(std::string_view text, bool padded);

    std::unique_ptr<Lease> lease_;
    simdjson::dom::element root_;
};

} // namespace vellory
