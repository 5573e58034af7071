/*
 * Checks which JSON the assistant's answer records accept and what they write. Tables pair a text
 * with whether it should read, and round trips show that a written record reads back equal. What
 * the records share is that required fields must be there with the right type, while optional ones
 * may be absent.
 */
#include "assistant/AssistantAnswers.h"
#include "model/file/JSONRecordError.h"

#include <gtest/gtest.h>

using namespace vellory;

namespace {

// Only a record error counts as not reading. Text that is not JSON at all, or any other exception,
// escapes and fails the test, so a slip in a table cannot pass as a refusal.
template<class Record> bool reads(const char* json)
{
    try {
        Record::fromJSON(JSONValue::parse(json));
        return true;
    } catch (const JSONRecordError&) {
        return false;
    }
}

} // namespace

TEST(AssistantAnswers, anActionAnswerWithNothingToDoReadsWithEveryOptionalFieldAbsent)
{
    const auto answer = AssistantAPI::ActionResponse::fromJSON(
        JSONValue::parse(R"({"result":{"type":"none"},"credits":{"charged":0,"balance":12}})"));
    EXPECT_EQ(answer,
        (AssistantAPI::ActionResponse {
            .result = {.type = "none"}, .credits = {.charged = 0, .balance = 12}}));

    // A null optional field reads as absent, so callers need to handle only one empty state.
    const auto nullComments = AssistantAPI::ActionResponse::fromJSON(JSONValue::parse(
        R"({"result":{"type":"comments","comments":null,"text":null},"credits":{"charged":1,"balance":0}})"));
    EXPECT_FALSE(nullComments.result.comments);
    EXPECT_FALSE(nullComments.result.text);
}

// Most cases change one thing in an otherwise valid answer, so that a failure points at a single
// rule.
TEST(AssistantAnswers, whatReadsAndWhatDoesNot)
{
    struct Case {
        const char* json;
        bool reads;
    };
    // Unknown fields are ignored and an unknown result type still reads, so deciding what to do
    // with a new type is left to the code that uses the answer. The type itself is required, and
    // so are both credit counts, which must be whole numbers: 1.5 and "1" are refused. One wrong
    // comment refuses the whole answer.
    const Case actions[] = {
        {R"({"result":{"type":"suggestion","text":"New.","rationale":"Shorter."},"credits":{"charged":2,"balance":8},"extra":1})",
            true},
        {R"({"result":{"type":"something new"},"credits":{"charged":1,"balance":1}})", true},
        {R"({"result":{"type":"comments","comments":["a","b"]}})", false},
        {R"({"credits":{"charged":1,"balance":1}})", false},
        {R"({"result":{},"credits":{"charged":1,"balance":1}})", false},
        {R"({"result":{"type":null},"credits":{"charged":1,"balance":1}})", false},
        {R"({"result":{"type":"none"},"credits":{"charged":1}})", false},
        {R"({"result":{"type":"none"},"credits":{"charged":1.5,"balance":1}})", false},
        {R"({"result":{"type":"none"},"credits":{"charged":"1","balance":1}})", false},
        {R"({"result":{"type":"comments","comments":[1]},"credits":{"charged":1,"balance":1}})", false},
        {R"([])", false},
    };
    for (const auto& c : actions)
        EXPECT_EQ(reads<AssistantAPI::ActionResponse>(c.json), c.reads) << c.json;

    // A comment must have its text, but its block id is taken as it comes, without asking whether
    // such a block exists. A section's answer needs its credits even when the result is only a
    // message.
    const Case sections[] = {
        {R"({"result":{"type":"comments","comments":[{"block":"blk_gone","text":"Hm."}],"overall":"Fine."},"credits":{"charged":2,"balance":3}})",
            true},
        {R"({"result":{"type":"comments","comments":[{"block":"blk_a"}]},"credits":{"charged":2,"balance":3}})",
            false},
        {R"({"result":{"type":"none","message":"All good."}})", false},
    };
    for (const auto& c : sections)
        EXPECT_EQ(reads<AssistantAPI::SectionResponse>(c.json), c.reads) << c.json;

    // The picture's data is required and its type is not, so code that uses the picture must cope
    // without a type.
    const Case pictures[] = {
        {R"({"image":{"data":"iVBORw0KGgo="},"credits":{"charged":5,"balance":0}})", true},
        {R"({"image":{"mime_type":"image/png"},"credits":{"charged":5,"balance":0}})", false},
        {R"({"credits":{"charged":5,"balance":0}})", false},
    };
    for (const auto& c : pictures)
        EXPECT_EQ(reads<AssistantAPI::PictureResponse>(c.json), c.reads) << c.json;

    // A sign-in needs the email as well as the key.
    EXPECT_TRUE(reads<AssistantAPI::SignInResult>(R"({"key":"k","email":"a@b.c"})"));
    EXPECT_FALSE(reads<AssistantAPI::SignInResult>(R"({"key":"k"})"));
}

// The action fills all of its result's optional fields, so one lost in writing or reading would
// break the equality.
TEST(AssistantAnswers, eachAnswerWritesTheFormItReads)
{
    const AssistantAPI::ActionResponse action {.result = {.type = "suggestion",
                                                   .text = "New.",
                                                   .rationale = "Why.",
                                                   .comments = std::vector<std::string> {"c"},
                                                   .message = "m"},
        .credits = {.charged = 2, .balance = 9}};
    EXPECT_EQ(AssistantAPI::ActionResponse::fromJSON(action.toJSON()), action);
    // Absent fields are left out, not written as null, while the credits are written even at their
    // default of 0.
    EXPECT_EQ(AssistantAPI::ActionResponse {.result = {.type = "none"}}.toJSON().compactText(),
        R"({"credits":{"balance":0,"charged":0},"result":{"type":"none"}})");

    const AssistantAPI::SectionResponse section {
        .result = {.type = "comments",
            .comments = std::vector<AssistantAPI::SectionResponse::Comment> {{.block = "blk_a", .text = "t"}},
            .overall = "o"},
        .credits = {.charged = 1, .balance = 1}};
    EXPECT_EQ(AssistantAPI::SectionResponse::fromJSON(section.toJSON()), section);

    const AssistantAPI::PictureResponse picture {
        .image = {.mimeType = "image/png", .data = "AA=="}, .credits = {5, 0}};
    EXPECT_EQ(AssistantAPI::PictureResponse::fromJSON(picture.toJSON()), picture);
}
