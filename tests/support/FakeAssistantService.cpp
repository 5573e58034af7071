/*
 * Runs a small HTTP or HTTPS server on the loopback address for tests, with one background thread
 * driving one io context. An accepted connection normally becomes a Session, which reads until the
 * parser yields a request, asks State::answerFor what to do and then writes, holds or closes. The
 * test's thread shares the scripts, the handler and the counters with it under one mutex, and the
 * waiting calls sleep on the condition variable beside it. Sessions belong to the service thread,
 * so release posts its work there.
 */
#include "support/FakeAssistantService.h"

#include "mcp/server/HTTPRequestParser.h"
#include "support/SelfSignedCertificate.h"

#include <unistd.h>

#include <array>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace vellory::testing {

namespace {

constexpr std::string_view garbageBytes = "this is not HTTP, nor TLS\r\n\r\n";

} // namespace

struct FakeAssistantService::State {
    class Session;

    State(Security security, std::string basePath)
        : security(security)
        , basePath(std::move(basePath))
        , tlsContext(asio::ssl::context::tls_server)
    {
    }

    // Records the request before choosing, so waitForRequests can return while the answer is still
    // unsent. A handler wins over the scripts.
    Answer answerFor(const HTTPRequest& request)
    {
        std::unique_lock lock(mutex);
        requests.push_back(request);
        changed.notify_all();
        if (handler) {
            // The handler is copied and run without the lock, so it may itself call requests or
            // script, which take the same mutex.
            auto decide = handler;
            lock.unlock();
            return decide(request);
        }
        const auto path = std::string(request.path());
        if (!path.starts_with(basePath))
            return Answer::respond(HTTPResponse::text(404, "Not found."));
        // Scripts are keyed by what follows the base path: with /api, a request for /api/chat
        // looks up /chat.
        auto found = scripts.find(path.substr(basePath.size()));
        if (found == scripts.end() || found->second.empty())
            return Answer::respond(HTTPResponse::text(404, "Not found."));
        auto& answers = found->second;
        Answer answer = answers.front();
        // The last answer stays: with A and B scripted, three requests get A, B and B.
        if (answers.size() > 1)
            answers.erase(answers.begin());
        return answer;
    }

    void accept();

    const Security security;
    const std::string basePath;
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor {io};
    asio::ssl::context tlsContext;
    std::filesystem::path certificateFile;
    std::thread thread;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::string, std::vector<Answer>> scripts;
    Handler handler;
    bool garbageOnConnect = false;
    std::vector<HTTPRequest> requests;
    std::size_t heldClosedByClient = 0;
    // The service thread's own.
    std::vector<std::shared_ptr<Session>> held;
};

// One connection, plain or TLS; lives on the service's thread.
class FakeAssistantService::State::Session : public std::enable_shared_from_this<Session> {
public:
    Session(State& state, asio::ip::tcp::socket socket)
        : state_(state)
        , socket_(std::move(socket))
    {
        if (state.security == Security::tls)
            tls_.emplace(socket_, state.tlsContext);
    }

    void start()
    {
        if (!tls_) {
            read();
            return;
        }
        tls_->async_handshake(
            asio::ssl::stream_base::server, [self = shared_from_this()](std::error_code error) {
                if (!error)
                    self->read();
            });
    }

    void sendHeld()
    {
        if (!heldResponse)
            return;
        auto bytes = std::make_shared<std::string>(heldResponse->serialized(true));
        // Cleared before the write, because closing afterwards ends the pending read with an
        // error, and closedByPeer would otherwise count this connection as given up by the client.
        heldResponse.reset();
        write(bytes, true);
    }

    std::optional<HTTPResponse> heldResponse;

private:
    template<class Handler> void readSome(Handler handler)
    {
        auto buffer = asio::buffer(buffer_);
        if (tls_)
            tls_->async_read_some(buffer, std::move(handler));
        else
            socket_.async_read_some(buffer, std::move(handler));
    }

    void write(std::shared_ptr<std::string> bytes, bool thenClose)
    {
        // The completion handler holds the bytes, since asio::buffer only points at them and they
        // must last until the write ends.
        auto done = [self = shared_from_this(), bytes, thenClose](std::error_code error, std::size_t) {
            if (error || thenClose)
                self->close();
            else
                self->read();
        };
        if (tls_)
            asio::async_write(*tls_, asio::buffer(*bytes), done);
        else
            asio::async_write(socket_, asio::buffer(*bytes), done);
    }

    // Repeats until the parser has a whole request, which may take several reads, then leaves it
    // to handle whether to read again.
    void read()
    {
        readSome([self = shared_from_this()](std::error_code error, std::size_t count) {
            if (error) {
                self->closedByPeer();
                return;
            }
            try {
                self->parser_.append(std::string_view(self->buffer_.data(), count));
                if (auto request = self->parser_.next()) {
                    self->handle(std::move(*request));
                    return;
                }
            } catch (const std::exception&) {
                // Input the parser rejects ends the connection without an answer, and so does an
                // exception from the test's handler, which runs inside this try.
                self->close();
                return;
            }
            self->read();
        });
    }

    void handle(HTTPRequest request)
    {
        auto answer = state_.answerFor(request);
        switch (answer.kind) {
        case Answer::Kind::respond: {
            const bool closing = request.wantsClose();
            write(std::make_shared<std::string>(answer.response.serialized(closing)), closing);
            break;
        }
        case Answer::Kind::hold:
            heldResponse = std::move(answer.response);
            // Stays listed even if the client leaves; release then finds no response to send.
            state_.held.push_back(shared_from_this());
            // Reading on shows when the client gives up and closes the connection.
            read();
            break;
        case Answer::Kind::drop:
            close();
            break;
        case Answer::Kind::garbage:
            // Goes through the TLS stream when there is one, so the client sees a completed
            // handshake first, unlike with answerGarbageOnConnect.
            write(std::make_shared<std::string>(garbageBytes), true);
            break;
        }
    }

    // Runs on every failed read, whoever closed. Only a session still holding its answer counts,
    // and clearing the answer keeps it from counting twice.
    void closedByPeer()
    {
        if (heldResponse) {
            heldResponse.reset();
            std::lock_guard lock(state_.mutex);
            ++state_.heldClosedByClient;
            state_.changed.notify_all();
        }
        close();
    }

    // Can run twice for one session, after the write and again from the read it cancels, so errors
    // are ignored.
    void close()
    {
        std::error_code ignored;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    State& state_;
    asio::ip::tcp::socket socket_;
    std::optional<asio::ssl::stream<asio::ip::tcp::socket&>> tls_;
    HTTPRequestParser parser_ {64 * 1024, 64 * 1024 * 1024};
    std::array<char, 64 * 1024> buffer_ {};
};

// Each accepted connection asks for the next, which also keeps io.run from running out of work; an
// accept error ends the chain and no more connections are taken.
void FakeAssistantService::State::accept()
{
    // The handlers hold the state by pointer: the service's destructor stops the thread before the state
    // goes.
    acceptor.async_accept([self = this](std::error_code error, asio::ip::tcp::socket socket) {
        if (error)
            return;
        bool garbage;
        {
            std::lock_guard lock(self->mutex);
            garbage = self->garbageOnConnect;
        }
        // Written to the bare socket before any handshake. No Session is made, so such connections
        // add nothing to the recorded requests.
        if (garbage) {
            auto connection = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
            asio::async_write(
                *connection, asio::buffer(garbageBytes), [connection](std::error_code, std::size_t) {
                    std::error_code ignored;
                    connection->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                    connection->close(ignored);
                });
        } else {
            std::make_shared<Session>(*self, std::move(socket))->start();
        }
        self->accept();
    });
}

FakeAssistantService::Answer FakeAssistantService::Answer::json(
    int status, std::string body, std::map<std::string, std::string> headers)
{
    // emplace leaves a Content-Type the caller gave; the match is by exact spelling, so
    // content-type would be kept beside it.
    headers.emplace("Content-Type", "application/json");
    return respond(HTTPResponse {status, std::move(headers), std::move(body)});
}

FakeAssistantService::FakeAssistantService(Security security, std::string basePath)
    : state_(std::make_shared<State>(security, std::move(basePath)))
{
    if (security == Security::tls) {
        const auto certificate = SelfSignedCertificate::make();
        state_->tlsContext.use_certificate(asio::buffer(certificate.certificatePEM), asio::ssl::context::pem);
        state_->tlsContext.use_private_key(asio::buffer(certificate.privateKeyPEM), asio::ssl::context::pem);
        char pattern[] = "/tmp/vellory-fake-service-XXXXXX.pem";
        // The 4 is the length of .pem, the suffix to leave alone; mkstemps creates the file and
        // writes the chosen name into pattern.
        const int descriptor = ::mkstemps(pattern, 4);
        if (descriptor < 0)
            throw std::runtime_error("Could not write the test certificate.");
        ::close(descriptor);
        state_->certificateFile = pattern;
        std::ofstream(state_->certificateFile, std::ios::binary | std::ios::trunc)
            << certificate.certificatePEM;
    }
    // Port 0 lets the system pick a free one, which port reads back.
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    state_->acceptor.open(endpoint.protocol());
    state_->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    state_->acceptor.bind(endpoint);
    state_->acceptor.listen();
    // Queued before the thread starts, since io.run returns at once when there is no work.
    state_->accept();
    state_->thread = std::thread([state = state_.get()] { state->io.run(); });
}

FakeAssistantService::~FakeAssistantService()
{
    // Pending operations are abandoned, not finished. The join has to come before held is touched,
    // as until then the service thread may be using it.
    state_->io.stop();
    state_->thread.join();
    if (!state_->certificateFile.empty()) {
        std::error_code ignored;
        std::filesystem::remove(state_->certificateFile, ignored);
    }
    // Sessions hold the state by reference: they go before it, with the io context's handlers.
    state_->held.clear();
}

std::string FakeAssistantService::baseURL() const
{
    return std::string(state_->security == Security::tls ? "https" : "http")
        + "://127.0.0.1:" + std::to_string(port()) + state_->basePath;
}

std::uint16_t FakeAssistantService::port() const
{
    return state_->acceptor.local_endpoint().port();
}

const std::filesystem::path& FakeAssistantService::certificateFile() const
{
    return state_->certificateFile;
}

void FakeAssistantService::script(const std::string& path, std::vector<Answer> answers)
{
    std::lock_guard lock(state_->mutex);
    state_->scripts[path] = std::move(answers);
}

// An empty handler hands the choice back to the scripts.
void FakeAssistantService::setHandler(Handler handler)
{
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
}

void FakeAssistantService::answerGarbageOnConnect()
{
    std::lock_guard lock(state_->mutex);
    state_->garbageOnConnect = true;
}

std::vector<HTTPRequest> FakeAssistantService::requests() const
{
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

// Counts from the start of the service, 404s included, and returns false if the limit passes
// first.
bool FakeAssistantService::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, [&] { return state_->requests.size() >= count; });
}

void FakeAssistantService::release()
{
    // Posted because held belongs to the service thread, so this can return before the answers are
    // sent.
    asio::post(state_->io, [state = state_] {
        for (const auto& session : state->held)
            session->sendHeld();
        // Sessions still writing survive this, as their completion handlers own them.
        state->held.clear();
    });
}

std::size_t FakeAssistantService::heldConnectionsClosedByClient() const
{
    std::lock_guard lock(state_->mutex);
    return state_->heldClosedByClient;
}

bool FakeAssistantService::waitForHeldConnectionsClosed(
    std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, [&] { return state_->heldClosedByClient >= count; });
}

} // namespace vellory::testing
