#pragma once

#include "mcp/server/HTTPRequest.h"
#include "mcp/server/HTTPResponse.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vellory::testing {

// A stand-in for the hosted writing assistant on 127.0.0.1, on a thread of its own: plain http, or
// TLS with a certificate made for the test (trusted by whoever is handed `certificateFile`). It
// records every request, and answers each as scripted for its path: an HTTP answer, an answer held
// back until released, a connection dropped without answer, or bytes that are no HTTP at all.
class FakeAssistantService {
public:
    enum class Security { plain, tls };

    struct Answer {
        enum class Kind { respond, hold, drop, garbage };

        Kind kind = Kind::respond;
        HTTPResponse response;

        static Answer json(int status, std::string body, std::map<std::string, std::string> headers = {});
        static Answer respond(HTTPResponse response) { return {Kind::respond, std::move(response)}; }
        // Sent only when `release` is called; the connection closes after it.
        static Answer hold(HTTPResponse response) { return {Kind::hold, std::move(response)}; }
        static Answer drop() { return {Kind::drop, {}}; }
        static Answer garbage() { return {Kind::garbage, {}}; }
    };
    // Decides the answer of a request; runs on the service's thread.
    using Handler = std::function<Answer(const HTTPRequest&)>;

    explicit FakeAssistantService(Security security, std::string basePath = "/api");
    ~FakeAssistantService();
    FakeAssistantService(const FakeAssistantService&) = delete;
    FakeAssistantService& operator=(const FakeAssistantService&) = delete;

    // "https://127.0.0.1:<port>/api" (or http).
    std::string baseURL() const;
    std::uint16_t port() const;
    // The PEM certificate a client must trust to reach the TLS service.
    const std::filesystem::path& certificateFile() const;

    // Answers for requests to basePath + path, used in order; the last one repeats. A path with no
    // answers gets 404.
    void script(const std::string& path, std::vector<Answer> answers);
    // Decides every answer instead of the script.
    void setHandler(Handler handler);
    // Every new connection gets bytes that are no HTTP (nor TLS) and is closed.
    void answerGarbageOnConnect();

    std::vector<HTTPRequest> requests() const;
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit) const;
    // Sends every held answer.
    void release();
    // How many connections with a held answer the client closed before the answer went.
    std::size_t heldConnectionsClosedByClient() const;
    bool waitForHeldConnectionsClosed(std::size_t count, std::chrono::milliseconds limit) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace vellory::testing
