/*
 * Reads and writes the bodies of the assistant's answers. Each fromJSON opens a reader at the root
 * and hands nested objects to small functions that take a value and its key path; the three work
 * answers share readCredits for their "credits" object. Each toJSON builds the same shape back.
 */
#include "assistant/AssistantAnswers.h"

#include "assistant/internal/RecordFields.h"

namespace vellory {

using namespace assistant;

namespace {

// Serves both as the callback for a nested "credits" object and, with an empty path, as the body
// of Credits::fromJSON, so the two read by the same rules.
AssistantAPI::Credits readCredits(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    return {.charged = reader.requiredInteger("charged"), .balance = reader.requiredInteger("balance")};
}

// Both members are required, so one comment without its "block" throws instead of being skipped.
AssistantAPI::SectionResponse::Comment readSectionComment(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    return {.block = reader.requiredString("block"), .text = reader.requiredString("text")};
}

} // namespace

JSONValue AssistantAPI::Credits::toJSON() const
{
    return JSONValue::Object {{"balance", balance}, {"charged", charged}};
}

AssistantAPI::Credits AssistantAPI::Credits::fromJSON(const JSONValue& value)
{
    return readCredits(value, KeyPath());
}

JSONValue AssistantAPI::ActionResponse::toJSON() const
{
    JSONValue::Object resultObject {{"type", result.type}};
    setIfPresent(resultObject, "text", result.text);
    setIfPresent(resultObject, "rationale", result.rationale);
    // An empty list that is present is still written, as [], so it stays distinct from no list at
    // all.
    if (result.comments)
        resultObject.emplace("comments", JSONValue::stringArray(*result.comments));
    setIfPresent(resultObject, "message", result.message);
    return JSONValue::Object {{"credits", credits.toJSON()}, {"result", std::move(resultObject)}};
}

// Checks the types of the members but not whether they fit the "type": a "suggestion" without
// "text" reads here, and AssistantBlockActions::apply turns it down with badResponse.
AssistantAPI::ActionResponse AssistantAPI::ActionResponse::fromJSON(const JSONValue& value)
{
    const RecordReader reader(value, KeyPath());
    // The initializers run in the order written, which must match the declaration order, so when
    // both "result" and "credits" are bad the error is about "result".
    return {.result = requiredRecord(reader, "result",
                [](const JSONValue& value, const KeyPath& path) {
                    const RecordReader result(value, path);
                    return Result {.type = result.requiredString("type"),
                        .text = result.optionalString("text"),
                        .rationale = result.optionalString("rationale"),
                        .comments = optionalStrings(result, "comments"),
                        .message = result.optionalString("message")};
                }),
        .credits = requiredRecord(reader, "credits", readCredits)};
}

JSONValue AssistantAPI::SectionResponse::toJSON() const
{
    JSONValue::Object resultObject {{"type", result.type}};
    if (result.comments) {
        // Each comment becomes an object of its own here, unlike the plain strings in an action's
        // answer.
        resultObject.emplace("comments", arrayOf(*result.comments, [](const Comment& comment) {
            return JSONValue(JSONValue::Object {{"block", comment.block}, {"text", comment.text}});
        }));
    }
    setIfPresent(resultObject, "overall", result.overall);
    setIfPresent(resultObject, "message", result.message);
    return JSONValue::Object {{"credits", credits.toJSON()}, {"result", std::move(resultObject)}};
}

AssistantAPI::SectionResponse AssistantAPI::SectionResponse::fromJSON(const JSONValue& value)
{
    const RecordReader reader(value, KeyPath());
    return {.result = requiredRecord(reader, "result",
                [](const JSONValue& value, const KeyPath& path) {
                    const RecordReader result(value, path);
                    // As with actions, "type" is not compared with the lists and texts that come
                    // along; that is left to whoever uses the result.
                    return Result {.type = result.requiredString("type"),
                        .comments = optionalList(result, "comments", readSectionComment),
                        .overall = result.optionalString("overall"),
                        .message = result.optionalString("message")};
                }),
        .credits = requiredRecord(reader, "credits", readCredits)};
}

JSONValue AssistantAPI::PictureResponse::toJSON() const
{
    JSONValue::Object imageObject {{"data", image.data}};
    setIfPresent(imageObject, "mime_type", image.mimeType);
    return JSONValue::Object {{"credits", credits.toJSON()}, {"image", std::move(imageObject)}};
}

// The picture stays Base64 text. Nothing is decoded here, so data that is not valid Base64 passes
// and has to be caught where the bytes are made.
AssistantAPI::PictureResponse AssistantAPI::PictureResponse::fromJSON(const JSONValue& value)
{
    const RecordReader reader(value, KeyPath());
    return {.image = requiredRecord(reader, "image",
                [](const JSONValue& value, const KeyPath& path) {
                    const RecordReader image(value, path);
                    return Image {
                        .mimeType = image.optionalString("mime_type"), .data = image.requiredString("data")};
                }),
        .credits = requiredRecord(reader, "credits", readCredits)};
}

// The object carries the account key itself, so whoever holds or stores it holds the secret.
JSONValue AssistantAPI::SignInResult::toJSON() const
{
    return JSONValue::Object {{"email", email}, {"key", key}};
}

AssistantAPI::SignInResult AssistantAPI::SignInResult::fromJSON(const JSONValue& value)
{
    const RecordReader reader(value, KeyPath());
    // Both are required: an answer with a key but no "email" throws, and the key is not returned.
    return {.key = reader.requiredString("key"), .email = reader.requiredString("email")};
}

} // namespace vellory
