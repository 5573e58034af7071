/*
 * Checks the request parser's results, limits and error answers, first on handwritten streams and
 * then on random ones. Table tests send each stream through errorOf, which demands the same
 * outcome whole and byte by byte before the error is compared. Tests about timing drive a parser
 * directly with append and next, because they look at its state between the two calls. The last
 * test builds random streams together with the requests they stand for, so split independence and
 * decoded content are both checked.
 */
#include "mcp/server/HTTPParseError.h"
#include "mcp/server/HTTPParseReplay.h"
#include "mcp/server/HTTPRequestParser.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>

using vellory::HTTPParseError;
using vellory::HTTPRequest;
using vellory::HTTPRequestParser;
using namespace vellory::testing;

namespace {

// Uses the same two limits as parseInPieces, so boundary values agree between tests that drive a
// parser directly and those that replay a stream.
HTTPRequestParser connectionParser()
{
    return {HTTPRequestParser::connectionMaxHeaderBytes, HTTPRequestParser::connectionMaxBodyBytes};
}

// The error the parser throws for a stream, checked whole and byte by byte.
std::optional<HTTPParseError> errorOf(std::string_view wire)
{
    auto whole = parseWhole(wire);
    // Compares the full outcome, so requests returned before the error and the leftover bytes must
    // agree too.
    EXPECT_EQ(parseByteByByte(wire), whole) << wire;
    return whole.error;
}

HTTPRequest onlyRequest(const ParseOutcome& outcome)
{
    // The message is evaluated only when the check fails, which is exactly when the optional holds
    // an error to dereference.
    EXPECT_FALSE(outcome.error) << outcome.error->message();
    EXPECT_EQ(outcome.requests.size(), 1u);
    // The checks above do not stop the test, so an empty list must yield a blank request instead
    // of calling front() on nothing.
    return outcome.requests.empty() ? HTTPRequest() : outcome.requests.front();
}

// A head of exactly `size` bytes (request line and one padding field, without the empty line).
std::string headOfSize(std::size_t size)
{
    // This prefix is 26 bytes long. The size must be at least that, or the unsigned subtraction
    // below wraps.
    std::string head = "GET /mcp HTTP/1.1\r\nX-Pad: ";
    head.append(size - head.size(), 'a');
    return head + "\r\n\r\n";
}

} // namespace

TEST(HTTPRequestParser, readsRequestLineFieldsAndBody)
{
    // One stream covers several leniencies: empty lines before the request line are skipped, 005
    // counts as five, and the two Accept fields are joined in order of arrival although their
    // names differ in case. The X-Trim value is surrounded by a no-break space and an em space
    // besides ASCII blanks, and all of them must go.
    auto outcome = parseWhole(
        "\r\n\r\nPOST /mcp?x=1 HTTP/1.1\r\nHost: 127.0.0.1:8417\r\nAccept: a/b\r\n"
        "X-Trim: \t \xC2\xA0 value \xE2\x80\x83\r\naccept:  c/d\r\nContent-Length: 005\r\n\r\nhello");
    auto request = onlyRequest(outcome);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/mcp?x=1");
    EXPECT_EQ(request.path(), "/mcp");
    EXPECT_EQ(request.version, "HTTP/1.1");
    EXPECT_EQ(request.headers.at("host"), "127.0.0.1:8417");
    EXPECT_EQ(request.headers.at("accept"), "a/b, c/d");
    EXPECT_EQ(request.headers.at("x-trim"), "value");
    EXPECT_EQ(request.body, "hello");
    EXPECT_TRUE(outcome.leftover.empty());
}

TEST(HTTPRequestParser, lowerCasesNonASCIIFieldNamesToo)
{
    // The bytes C3 84 are a capital A with diaeresis and C3 A4 its small form, so lowering ASCII
    // letters alone would leave the wrong key.
    auto request = onlyRequest(parseWhole("GET / HTTP/1.0\r\nX-\xC3\x84rger: 1\r\n\r\n"));
    EXPECT_EQ(request.headers.count("x-\xC3\xA4rger"), 1u);
    EXPECT_EQ(request.path(), "/");
}

TEST(HTTPRequestParser, refusesMalformedHeadsWithTheirSentence)
{
    struct Case {
        std::string wire;
        HTTPParseError expected;
    };
    auto bad = [](const char* detail) { return HTTPParseError::malformed(detail); };
    // The less obvious rows: C2 A0 is a no-break space inside a field name, and ED A0 80 has the
    // shape of UTF-8 but encodes a surrogate, which UTF-8 forbids. The 40000-byte target never
    // ends its line, so the head limit has to act without an end of head. The last length is one
    // byte above the body limit of 4194304.
    const Case cases[] = {
        {"GET  / HTTP/1.1\r\n\r\n", bad("bad request line")},
        {" GET / HTTP/1.1\r\n\r\n", bad("bad request line")},
        {"GET / HTTP/2\r\n\r\n", bad("bad request line")},
        {"GET / HTTP/1.1 extra\r\n\r\n", bad("bad request line")},
        {"GET /\r\n\r\n", bad("bad request line")},
        {"GET / HTTP/1.1\r\nHost : x\r\n\r\n", bad("bad header name")},
        {"GET / HTTP/1.1\r\nX\xC2\xA0Y: x\r\n\r\n", bad("bad header name")},
        {"GET / HTTP/1.1\r\n: x\r\n\r\n", bad("bad header line")},
        {"GET / HTTP/1.1\r\nno colon\r\n\r\n", bad("bad header line")},
        {"GET / HTTP/1.1\r\nX: \xFF\r\n\r\n", bad("headers are not valid UTF-8")},
        {"GET / HTTP/1.1\r\nX: \xED\xA0\x80\r\n\r\n", bad("headers are not valid UTF-8")},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
            bad("both Content-Length and Transfer-Encoding")},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
            HTTPParseError::unsupported("Only chunked transfer encoding is supported.")},
        {"GET " + std::string(40000, 'a'), HTTPParseError::headersTooLarge()},
        {"POST / HTTP/1.1\r\nContent-Length: 4194305\r\n\r\n", HTTPParseError::bodyTooLarge()},
    };
    for (const auto& c : cases) {
        auto error = errorOf(c.wire);
        // Must stop the test here, since the next line dereferences the optional.
        ASSERT_TRUE(error) << c.wire;
        EXPECT_EQ(*error, c.expected) << c.wire;
    }
}

TEST(HTTPRequestParser, contentLengthIsDigitsOnlyAndNeverWraps)
{
    // The long values probe overflow. 18446744073709551617 is 2^64 + 1 and would wrap to 1 in 64
    // bits, while 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds. The
    // value "5, 5" is what two joined fields look like.
    for (std::string value : {"+5", "-5", "-0", "1 2", "", "5, 5", "0x10", "99999999999999999999",
             "18446744073709551617", "9223372036854775808"}) {
        auto error = errorOf("POST / HTTP/1.1\r\nContent-Length: " + value + "\r\n\r\n");
        ASSERT_TRUE(error) << value;
        EXPECT_EQ(*error, HTTPParseError::malformed("bad Content-Length")) << value;
    }
    // Repeated fields are joined, so two lengths are refused even when they agree.
    EXPECT_EQ(*errorOf("POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx"),
        HTTPParseError::malformed("bad Content-Length"));
    // Fits in 64 bits, but is far above the limit.
    EXPECT_EQ(*errorOf("POST / HTTP/1.1\r\nContent-Length: 9223372036854775807\r\n\r\n"),
        HTTPParseError::bodyTooLarge());
}

TEST(HTTPRequestParser, bodyLimitIsCheckedFromTheHeadBeforeAnyBodyByte)
{
    auto parser = connectionParser();
    parser.append("POST / HTTP/1.1\r\nContent-Length: 4194304\r\n\r\n");
    // Exactly at the limit the head is accepted and the parser just waits for the body.
    EXPECT_FALSE(parser.next());

    parser = connectionParser();
    parser.append("POST / HTTP/1.1\r\nContent-Length: 4194305\r\n\r\n");
    try {
        // The throw has to come from the head alone, as no body byte has been appended.
        parser.next();
        FAIL() << "no error";
    } catch (const HTTPParseError& error) {
        EXPECT_EQ(error.kind(), HTTPParseError::Kind::bodyTooLarge);
        EXPECT_EQ(error.response().status, 413);
        EXPECT_EQ(error.response().body, "Request body is too large.\n");
    }
}

TEST(HTTPRequestParser, bothFramingsAreAnsweredWithTheMalformedSentence)
{
    // The fields come in the opposite order from the table above and the length is zero, so
    // neither order nor an empty body excuses sending both.
    auto error = errorOf("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(error);
    auto response = error->response();
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(response.body, "Malformed request: both Content-Length and Transfer-Encoding\n");
    EXPECT_EQ(response.headers.at("Content-Type"), "text/plain; charset=utf-8");
}

TEST(HTTPRequestParser, headLimitAllowsExactlyTheMaximum)
{
    auto exact = headOfSize(32768);
    // The limit leaves out the empty line that ends the head: 26 bytes of prefix and 32742 of
    // padding make 32768, and the four closing bytes come on top.
    EXPECT_EQ(onlyRequest(parseWhole(exact)).headers.at("x-pad").size(), 32768u - 26u);
    EXPECT_EQ(parseByteByByte(exact), parseWhole(exact));

    auto over = headOfSize(32769);
    EXPECT_EQ(errorOf(over), HTTPParseError::headersTooLarge());
    auto response = HTTPParseError::headersTooLarge().response();
    EXPECT_EQ(response.status, 431);
    EXPECT_EQ(response.body, "Request headers are too large.\n");
}

TEST(HTTPRequestParser, headWithoutEndIsRefusedAsSoonAsItCannotFit)
{
    auto parser = connectionParser();
    parser.append(std::string(32768, 'a'));
    EXPECT_FALSE(parser.next());
    // Three more bytes could still be the start of the empty line ending a 32768-byte head.
    parser.append("\r\n\r");
    EXPECT_FALSE(parser.next());
    // With this byte the tail is no longer a prefix of the empty line, so any end found later
    // would belong to a head above the limit.
    parser.append("x");
    EXPECT_THROW(parser.next(), HTTPParseError);
}

TEST(HTTPRequestParser, decodesChunkedBodiesAndDropsTrailers)
{
    // The sizes are hexadecimal, so A announces ten bytes. The extension after the semicolon and
    // the blanks around 1 are ignored, giving a body of 5 + 1 + 10 bytes. The second request
    // proves that the trailer was consumed up to its empty line and not a byte further.
    auto outcome
        = parseWhole("POST / HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n"
                     "5;name=value\r\nhello\r\n 1 \r\n,\r\nA\r\n0123456789\r\n0\r\nTrailer: x\r\n\r\n"
                     "GET /next HTTP/1.1\r\n\r\n");
    ASSERT_FALSE(outcome.error);
    ASSERT_EQ(outcome.requests.size(), 2u);
    EXPECT_EQ(outcome.requests[0].body, "hello,0123456789");
    EXPECT_EQ(outcome.requests[1].target, "/next");
}

TEST(HTTPRequestParser, refusesBadChunks)
{
    const std::string head = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The 17-digit size is 2^64, one more than 64 bits can hold. The run of 1025 zeros is refused
    // for its length, since a size line may have at most 1024 bytes.
    for (const std::string& size : std::vector<std::string> {
             "-0", "+5", "", " ", "zz", "0x5", "5 5", "10000000000000000", std::string(1025, '0')}) {
        auto error = errorOf(head + size + "\r\nhello\r\n0\r\n\r\n");
        ASSERT_TRUE(error) << size;
        EXPECT_EQ(*error, HTTPParseError::malformed("bad chunk size")) << size;
    }
    // No line break follows, so an overlong size line is refused without waiting for its end.
    EXPECT_EQ(errorOf(head + std::string(1025, '1')), HTTPParseError::malformed("bad chunk size"));
    EXPECT_EQ(errorOf(head + "5\r\nhelloXY0\r\n\r\n"),
        HTTPParseError::malformed("chunk does not end with a line break"));
    // The first chunk is 4194304 bytes, exactly the body limit, so the announced size of the
    // second exceeds it before its data arrives. This stream is parsed whole only, as errorOf
    // would also feed its four million bytes singly.
    EXPECT_EQ(parseWhole(head + "400000\r\n" + std::string(0x400000, 'x') + "\r\n1\r\n").error,
        HTTPParseError::bodyTooLarge());
    // Trailer bytes are held to the head limit although they are dropped afterwards.
    EXPECT_EQ(errorOf(head + "0\r\nT: " + std::string(40000, 't')), HTTPParseError::headersTooLarge());
    // A size line of the longest accepted length, extensions included.
    auto outcome = parseWhole(head + "1;" + std::string(1022, 'e') + "\r\nx\r\n0\r\n\r\n");
    EXPECT_EQ(onlyRequest(outcome).body, "x");
}

TEST(HTTPRequestParser, owesOneContinueOnlyWhenABodyIsExpected)
{
    struct Case {
        const char* head;
        bool owed;
    };
    const Case cases[] = {
        {"POST / HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 5\r\n\r\n", true},
        {"POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 0\r\n\r\n", false},
        {"POST / HTTP/1.1\r\nExpect: 100-continue\r\nTransfer-Encoding: chunked\r\n\r\n", true},
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\n", false},
    };
    for (const auto& c : cases) {
        auto parser = connectionParser();
        parser.append(c.head);
        // The head is read only here, so continueOwed has to be asked afterwards. With a length of
        // 0 this call already completes the request, and nothing is owed.
        parser.next();
        EXPECT_EQ(parser.continueOwed(), c.owed) << c.head;
    }

    // The body arriving with the head owes nothing: the request is returned at once.
    auto parser = connectionParser();
    parser.append("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\nhi");
    EXPECT_TRUE(parser.next());
    EXPECT_FALSE(parser.continueOwed());
}

TEST(HTTPRequestParser, returnsPipelinedRequestsOneByOne)
{
    auto parser = connectionParser();
    parser.append("GET /a HTTP/1.1\r\n\r\nPOST /b HTTP/1.1\r\nContent-Length: 2\r\n\r\nokGET /c");
    EXPECT_EQ(parser.next()->target, "/a");
    // One call takes exactly one request and leaves the following bytes in the buffer.
    EXPECT_EQ(parser.buffered().substr(0, 7), "POST /b");
    auto second = parser.next();
    EXPECT_EQ(second->body, "ok");
    // The third request has no end of head yet, so it stays buffered unchanged.
    EXPECT_FALSE(parser.next());
    EXPECT_EQ(parser.buffered(), "GET /c");
}

TEST(HTTPRequest, wantsCloseFollowsVersionAndConnectionField)
{
    struct Case {
        const char* version;
        const char* connection; // null: no field
        bool closes;
    };
    // HTTP/1.1 stays open unless told to close, and HTTP/1.0 closes unless told to keep alive. The
    // field is read as a list without regard to case, so CLOSE counts even after Keep-Alive.
    const Case cases[] = {
        {"HTTP/1.1", nullptr, false},
        {"HTTP/1.1", "Keep-Alive, CLOSE", true},
        {"HTTP/1.1", "close", true},
        {"HTTP/1.0", nullptr, true},
        {"HTTP/1.0", "keep-alive", false},
        {"HTTP/1.0", "Keep-Alive", false},
    };
    for (const auto& c : cases) {
        // Built without the parser, so the field must be stored under the lower-case name the
        // parser would give it.
        HTTPRequest request {"GET", "/", c.version, {}, {}};
        if (c.connection)
            request.headers["connection"] = c.connection;
        EXPECT_EQ(request.wantsClose(), c.closes) << c.version << " " << (c.connection ? c.connection : "-");
    }
}

namespace {

// A random stream of one to three requests, some with bodies by length or by chunks, and the
// requests it stands for. Now and then one byte is spoiled, so errors are split-tested too.
struct GeneratedStream {
    std::string wire;
    // Written as the parser should return them: lower-case field names, trimmed and joined values,
    // and decoded bodies.
    std::vector<HTTPRequest> requests;
    // Set for an overwritten byte only. A stream cut short is not marked here.
    bool spoiled = false;
};

GeneratedStream generateStream(std::mt19937& random)
{
    // Gives 0 to n - 1, so n must be positive.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto text = [&](int length, const char* alphabet) {
        std::string out;
        std::string_view letters(alphabet);
        for (int i = 0; i < length; ++i)
            out += letters[pick(static_cast<int>(letters.size()))];
        return out;
    };
    GeneratedStream stream;
    int count = 1 + pick(3);
    for (int r = 0; r < count; ++r) {
        HTTPRequest request;
        request.method = pick(2) ? "POST" : "GET";
        request.target = "/" + text(pick(12), "abcmp/?=&");
        request.version = pick(4) ? "HTTP/1.1" : "HTTP/1.0";
        if (pick(3) == 0)
            stream.wire += "\r\n";
        stream.wire += request.method + " " + request.target + " " + request.version + "\r\n";
        int fields = pick(5);
        for (int f = 0; f < fields; ++f) {
            // Few names are possible, so repeats are frequent, also ones differing only in case
            // such as X-a and X-A, which exercises joining.
            auto name = "X-" + text(1 + pick(2), "abAB");
            auto value = text(pick(20), "abc ,;:\t");
            stream.wire += name + ":" + value + "\r\n";
            auto key = name;
            for (auto& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto trimmed = value;
            // A value of blanks only is emptied here. The next line then finds nothing, npos + 1
            // wraps to 0, and erasing from 0 leaves it empty.
            trimmed.erase(0, trimmed.find_first_not_of(" \t"));
            trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
            // The first value creates the entry and later ones are appended: X-a:b followed by
            // X-A:c is expected as "b, c" under x-a.
            auto [field, inserted] = request.headers.try_emplace(key, trimmed);
            if (!inserted)
                field->second += ", " + trimmed;
        }
        // Bodies are usually short but can reach 4999 bytes. The alphabet holds line breaks and
        // digits, so content may look like chunk framing and must still be taken by length.
        request.body = text(pick(3) ? pick(200) : pick(5000), "xyz\r\n0123456789");
        if (pick(2)) {
            stream.wire += "Transfer-Encoding: chunked\r\n\r\n";
            request.headers["transfer-encoding"] = "chunked";
            std::size_t at = 0;
            while (at < request.body.size()) {
                // At least one byte per chunk, because a size of zero would end the body early.
                auto size = std::min<std::size_t>(1 + pick(300), request.body.size() - at);
                char hex[20];
                // No terminating null is written, so the end pointer bounds the digits. A size of
                // 300 becomes 12c.
                auto end = std::to_chars(hex, hex + sizeof hex, size, 16).ptr;
                stream.wire += std::string(hex, end) + (pick(4) ? "" : ";ext=1") + "\r\n";
                stream.wire += request.body.substr(at, size) + "\r\n";
                at += size;
            }
            // The trailer is not added to the expected headers, since the parser drops it.
            stream.wire += pick(3) ? "0\r\n\r\n" : "0\r\nTrailer: t\r\n\r\n";
        } else {
            stream.wire += "Content-Length: " + std::to_string(request.body.size()) + "\r\n\r\n";
            request.headers["content-length"] = std::to_string(request.body.size());
            stream.wire += request.body;
        }
        stream.requests.push_back(std::move(request));
    }
    // The random byte may equal the one it replaces, so a stream marked as spoiled can still be
    // intact.
    if (pick(5) == 0) {
        stream.wire[static_cast<std::size_t>(pick(static_cast<int>(stream.wire.size())))]
            = static_cast<char>(pick(256));
        stream.spoiled = true;
    }
    // Keeps 0 to size - 1 bytes, so at least one is lost.
    if (pick(6) == 0)
        stream.wire.resize(static_cast<std::size_t>(pick(static_cast<int>(stream.wire.size()))));
    return stream;
}

} // namespace

TEST(HTTPRequestParser, parsesTheSameWholeByteByByteAndAtRandomSplits)
{
    std::mt19937 random(20240611); // reproducible on purpose
    int checkedComplete = 0;
    for (int round = 0; round < 300; ++round) {
        auto stream = generateStream(random);
        auto whole = parseWhole(stream.wire);
        // Applies to spoiled and shortened streams as well, because any stream must give one
        // outcome however it is cut. Drawing the seed here also advances the generator for the
        // following rounds.
        EXPECT_EQ(checkSplitIndependence(stream.wire, random()), "") << "round " << round;
        auto complete = !stream.spoiled && whole.leftover.empty();
        // A stream cut exactly between two requests leaves nothing over, and only the count
        // reveals it: of three requests generated, two come back, and the round is not compared.
        if (complete && whole.requests.size() == stream.requests.size()) {
            EXPECT_EQ(whole.requests, stream.requests) << "round " << round;
            ++checkedComplete;
        }
    }
    // The generator must produce enough intact streams for the comparison above to mean something.
    EXPECT_GT(checkedComplete, 100);
}
