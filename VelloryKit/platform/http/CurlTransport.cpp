/*
 * Runs HTTP exchanges on libcurl's multi interface, with one thread driving all the transfers of
 * an engine. A request passes from send into a coroutine, whose awaiter suspends the task and
 * queues a shared Transfer; the thread configures a curl handle for it, collects the answer
 * through callbacks and finishes the resumption, and the awaiter then returns the response or
 * throws. Cancellation reaches the thread through a second queue. The mutex guards only the two
 * queues and the stop flag, so response and failure must be complete before the resumption is
 * finished.
 */
#include "platform/http/CurlTransport.h"

#include "platform/http/HTTPFailure.h"
#include "platform/tasks/Resumption.h"
#include "platform/http/URL.h"

#include <curl/curl.h>

#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace vellory {

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    // If the initialisation throws, call_once leaves the flag unset and the next engine tries
    // again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("The HTTP library could not be initialised.");
    });
}

bool hasLineBreakOrNul(std::string_view text)
{
    // The explicit length of 3 keeps the NUL in the set; built from the bare literal, the view
    // would stop before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Strips the blanks around a field and the line's CR LF: " text/html\r\n" gives "text/html", and a
// text of blanks alone gives an empty view.
std::string_view trimmedField(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded, by adding 32 ('A' 65 becomes 'a' 97), so the locale has no say.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

// One exchange, shared by the task that awaits it and the network thread that performs it.
struct CurlTransport::Transfer {
    explicit Transfer(HTTPClientRequest request)
        : request(std::move(request))
    {
    }
    // libcurl does not copy the header list, so it is freed only here, after end() has cleaned up
    // the easy handle that used it.
    ~Transfer()
    {
        if (headerList)
            curl_slist_free_all(headerList);
    }

    // Const because libcurl reads the body in place while sending: the string must neither move
    // nor change during the transfer.
    const HTTPClientRequest request;
    std::shared_ptr<Resumption> resumption;

    // Written by the network thread before it finishes the resumption, read by the task after.
    HTTPClientResponse response;
    // Empty after an exchange that brought an HTTP answer, whatever its status.
    std::optional<HTTPFailure> failure;

    // The network thread's own.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    // Set by onBody when it stops a transfer, so that run() can tell this from other write errors.
    bool tooLarge = false;
};

// Owns the multi handle and the thread that drives it. Other threads only queue work and wake the
// thread; once it runs, every other use of the multi handle is its own until it has been joined.
class CurlTransport::Engine {
public:
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void submit(std::shared_ptr<Transfer> transfer);
    void cancel(std::shared_ptr<Transfer> transfer);

private:
    void run();
    void begin(const std::shared_ptr<Transfer>& transfer);
    void end(CURL* easy, std::optional<HTTPFailure> failure);
    void configure(Transfer& transfer);

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* transfer);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* transfer);

    const Options options_;
    CURLM* multi_ = nullptr;
    // Guards arriving_, cancelling_ and stopping_.
    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> arriving_;
    std::vector<std::shared_ptr<Transfer>> cancelling_;
    bool stopping_ = false;
    // The network thread's own.
    std::map<CURL*, std::shared_ptr<Transfer>> active_;
    std::thread thread_;
};

CurlTransport::Engine::Engine(Options options)
    : options_(std::move(options))
{
    initialiseCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_)
        throw std::runtime_error("The HTTP library could not be initialised.");
    // Started last, since run() uses the multi handle at once.
    thread_ = std::thread([this] { run(); });
}

CurlTransport::Engine::~Engine()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    // The thread must have ended before the multi handle goes: on its way out run() still removes
    // the active easy handles from it.
    thread_.join();
    curl_multi_cleanup(multi_);
}

void CurlTransport::Engine::submit(std::shared_ptr<Transfer> transfer)
{
    {
        std::lock_guard lock(mutex_);
        arriving_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
}

void CurlTransport::Engine::cancel(std::shared_ptr<Transfer> transfer)
{
    {
        std::lock_guard lock(mutex_);
        cancelling_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
}

// Each round takes over the queued work, lets libcurl move data, settles the finished transfers
// and then sleeps until there is more to do.
void CurlTransport::Engine::run()
{
    for (;;) {
        std::vector<std::shared_ptr<Transfer>> arriving, cancelling;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                break;
            // Swapping empties the shared queues in one step, so the lock is not held while
            // transfers begin or end.
            arriving.swap(arriving_);
            cancelling.swap(cancelling_);
        }
        for (const auto& transfer : arriving) {
            // A transfer cancelled before its turn is no longer pending and is never started.
            if (transfer->resumption->outcome() == Resumption::Outcome::pending)
                begin(transfer);
        }
        // Taking a transfer out of the multi handle before it is done closes its connection, so the
        // server sees the request abandoned.
        for (const auto& transfer : cancelling) {
            // The easy handle is null when the transfer never began or has already ended, in which
            // case there is nothing to take out.
            if (transfer->easy && active_.contains(transfer->easy))
                end(transfer->easy, HTTPFailure(HTTPFailure::Kind::cancelled, "The transfer was cancelled."));
        }

        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // The message's storage belongs to libcurl and does not outlast the removal of the
            // handle, so what is needed is copied out before end() is called.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            auto& transfer = *active_.at(easy);
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            // Tested before the result code: the refused write makes libcurl report a write error,
            // which would otherwise be passed on as the reason.
            if (transfer.tooLarge) {
                end(easy,
                    HTTPFailure(HTTPFailure::Kind::badServerResponse,
                        "The server's answer was larger than " + std::to_string(*transfer.request.maxBodySize)
                            + " bytes."));
            } else if (result != CURLE_OK) {
                // libcurl does not fill the error buffer for every failure; the general text for
                // the code stands in when it is empty.
                std::string text = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result);
                end(easy, HTTPFailure(HTTPFailure::kindOfCurlCode(result), std::move(text)));
            } else if (status < 100) {
                end(easy,
                    HTTPFailure(HTTPFailure::Kind::badServerResponse, "The server's answer was not HTTP."));
            } else {
                transfer.response.status = static_cast<int>(status);
                end(easy, std::nullopt);
            }
        }
        // Sleeps until a socket is active, a libcurl timer is due, a wakeup comes or a second has
        // passed. A wakeup sent before the call makes it return at once, so work queued in between
        // does not wait.
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // On shutdown the remaining transfers finish as completed with a failure, so their tasks get
    // an HTTPFailure of kind cancelled rather than TaskCancelled.
    while (!active_.empty())
        end(active_.begin()->first, HTTPFailure(HTTPFailure::Kind::cancelled, "The transfer was cancelled."));
    std::lock_guard lock(mutex_);
    // These were submitted after the last swap and have no easy handle, so they are settled
    // directly instead of through end().
    for (const auto& transfer : arriving_) {
        transfer->failure.emplace(HTTPFailure::Kind::cancelled, "The transfer was cancelled.");
        transfer->resumption->finish(Resumption::Outcome::completed);
    }
    arriving_.clear();
    cancelling_.clear();
}

void CurlTransport::Engine::begin(const std::shared_ptr<Transfer>& transfer)
{
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        transfer->failure.emplace(HTTPFailure::Kind::other, "The HTTP library could not start a transfer.");
        transfer->resumption->finish(Resumption::Outcome::completed);
        return;
    }
    // The map's share keeps the Transfer alive while libcurl holds raw pointers to its buffers,
    // body and header list.
    active_.emplace(transfer->easy, transfer);
    configure(*transfer);
    curl_multi_add_handle(multi_, transfer->easy);
}

// Settles an active transfer, with a failure or none for success. Finishing the resumption comes
// last, because the waiting task may read the results from then on.
void CurlTransport::Engine::end(CURL* easy, std::optional<HTTPFailure> failure)
{
    auto found = active_.find(easy);
    // A copy of the shared pointer, not a reference: erasing the map entry may drop the only other
    // owner.
    auto transfer = found->second;
    active_.erase(found);
    // libcurl requires an easy handle to leave its multi handle before it is cleaned up.
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    transfer->easy = nullptr;
    transfer->failure = std::move(failure);
    transfer->resumption->finish(Resumption::Outcome::completed);
}

void CurlTransport::Engine::configure(Transfer& transfer)
{
    CURL* easy = transfer.easy;
    const auto& request = transfer.request;
    const auto url = URL::parse(request.url);
    // A URL that cannot be parsed counts as not loopback, which leaves it https only.
    const bool loopback = url && url->isLoopback();

    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, loopback ? "http,https" : "https");
    if (loopback)
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // Keeps libcurl from using signals for its time-outs, which would not suit a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A transfer cancelled while its host name is still being looked up (the application quitting
    // with a check under way) ends at once; the lookup finishes on its own thread.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (options_.extraCAFile)
        curl_easy_setopt(easy, CURLOPT_CAINFO, options_.extraCAFile->c_str());

    // The request's time-out is an idle limit: connecting, then no byte at all for that long.
    auto idle = request.timeout;
    if (options_.idleLimitCap)
        idle = std::min(idle, *options_.idleLimitCap);
    // At least one second, because libcurl reads 0 as its default connect time-out and as no
    // low-speed limit at all. A timeout of 60 with a cap of 5 gives 5; a timeout of 0 gives 1.
    idle = std::max(idle, std::chrono::seconds(1));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(idle.count() * 1000));
    // Below 1 byte per second for the idle time, libcurl gives up with its time-out code, which
    // becomes Kind::timedOut.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(idle.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.maxTransferTime.count()));

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // A custom request changes only the verb; whether a body goes along depends on the POST
        // fields set below.
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "POST" || request.body) {
            const std::string& body = request.body ? *request.body : std::string();
            // The size is given explicitly, so a body may hold NUL bytes; a POST without a body
            // sends a length of 0.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            // libcurl keeps this pointer without copying the data, so it must point into the
            // request itself: the local body is a copy that ends with this block.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body ? request.body->data() : "");
        }
    }

    bool hasContentType = false;
    for (const auto& [name, value] : request.headers) {
        hasContentType = hasContentType || equalsIgnoringASCIICase(name, "Content-Type");
        transfer.headerList = curl_slist_append(transfer.headerList, (name + ": " + value).c_str());
    }
    // libcurl would otherwise ask for "100-continue" on large bodies and label a POST as a form.
    transfer.headerList = curl_slist_append(transfer.headerList, "Expect:");
    // An entry with nothing after its colon tells libcurl to leave out the header it would add
    // itself.
    if (!hasContentType)
        transfer.headerList = curl_slist_append(transfer.headerList, "Content-Type:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);

    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Engine::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Engine::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
}

// Called by libcurl on the network thread for each piece of the body. With a limit of 10 and 8
// bytes held, a piece of 2 is kept and a piece of 3 ends the transfer.
std::size_t CurlTransport::Engine::onBody(char* data, std::size_t size, std::size_t count, void* transfer)
{
    auto& receiving = *static_cast<Transfer*>(transfer);
    const auto limit = receiving.request.maxBodySize;
    if (limit && receiving.response.body.size() + size * count > *limit) {
        // Returning less than was given ends the transfer.
        receiving.tooLarge = true;
        return 0;
    }
    receiving.response.body.append(data, size * count);
    return size * count;
}

// Called once for each header line. The line is split at its first colon, so a value may hold more
// of them; the blank line that ends the headers has none and is passed over.
std::size_t CurlTransport::Engine::onHeader(char* data, std::size_t size, std::size_t count, void* transfer)
{
    auto& response = static_cast<Transfer*>(transfer)->response;
    const std::string_view line(data, size * count);
    // Each status line starts a new answer (an interim 1xx one goes before the final one).
    if (line.starts_with("HTTP/")) {
        response.headers.clear();
        response.body.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        response.headers.emplace_back(std::string(trimmedField(line.substr(0, colon))),
            std::string(trimmedField(line.substr(colon + 1))));
    }
    return size * count;
}

// Suspends a task for the length of one exchange and turns the outcome into a value or an
// exception. It cannot be copied, because the stop callback holds its address.
class CurlTransport::TransferAwaiter {
public:
    TransferAwaiter(std::shared_ptr<Engine> engine, std::shared_ptr<Transfer> transfer)
        : engine_(std::move(engine))
        , transfer_(std::move(transfer))
    {
    }
    TransferAwaiter(const TransferAwaiter&) = delete;
    TransferAwaiter& operator=(const TransferAwaiter&) = delete;
    ~TransferAwaiter()
    {
        // Goes first: destroying the callback waits for one running on another thread, so none can
        // use the awaiter from here on.
        onStop_.reset();
        // There is no resumption when the task was never suspended. Otherwise the result of
        // finish() decides whether the network thread has to be told to drop the transfer.
        if (transfer_->resumption) {
            transfer_->resumption->abandon();
            if (transfer_->resumption->finish(Resumption::Outcome::cancelled))
                engine_->cancel(transfer_);
        }
    }

    bool await_ready() const noexcept { return false; }
    template<class Promise> bool await_suspend(std::coroutine_handle<Promise> waiting)
    {
        const auto& context = waiting.promise().context();
        if (context.stop.stop_requested()) {
            // Returning false resumes the task at once, and await_resume then throws without
            // anything having been submitted.
            cancelledBeforehand_ = true;
            return false;
        }
        transfer_->resumption = std::make_shared<Resumption>(*context.queue, waiting);
        // The resumption must exist by now: if the stop was requested meanwhile, the callback runs
        // inside this call. The transfer submitted below is then no longer pending, and run()
        // skips it.
        onStop_.emplace(context.stop, [this] {
            if (transfer_->resumption->finish(Resumption::Outcome::cancelled))
                engine_->cancel(transfer_);
        });
        engine_->submit(transfer_);
        return true;
    }
    HTTPClientResponse await_resume()
    {
        // The flag is tested first because the resumption is null in that case. A cancelled
        // outcome throws before failure is read, as the network thread may still be writing it.
        if (cancelledBeforehand_ || transfer_->resumption->outcome() == Resumption::Outcome::cancelled)
            throw TaskCancelled();
        if (transfer_->failure)
            throw *transfer_->failure;
        return std::move(transfer_->response);
    }

private:
    // Keeps the engine and its thread running while the exchange is awaited, even if the transport
    // has gone.
    std::shared_ptr<Engine> engine_;
    std::shared_ptr<Transfer> transfer_;
    std::optional<std::stop_callback<std::function<void()>>> onStop_;
    bool cancelledBeforehand_ = false;
};

CurlTransport::CurlTransport()
    : CurlTransport(Options {})
{
}

CurlTransport::CurlTransport(Options options)
    : engine_(std::make_shared<Engine>(std::move(options)))
{
}

CurlTransport::~CurlTransport() = default;

Task<HTTPClientResponse> CurlTransport::send(HTTPClientRequest request)
{
    return transfer(engine_, std::move(request));
}

// Static, with the engine passed by value, so the coroutine does not depend on the transport
// object outliving it.
Task<HTTPClientResponse> CurlTransport::transfer(std::shared_ptr<Engine> engine, HTTPClientRequest request)
{
    // A line break in a header would let its value add headers of its own.
    for (const auto& [name, value] : request.headers) {
        // A colon in the name would move the boundary: name "A:B" with value "c" would be sent as
        // "A:B: c" and read as a field named A.
        if (hasLineBreakOrNul(name) || hasLineBreakOrNul(value) || name.find(':') != std::string::npos)
            throw HTTPFailure(HTTPFailure::Kind::other, "A header of the request is not a single line.");
    }
    co_return co_await TransferAwaiter(std::move(engine), std::make_shared<Transfer>(std::move(request)));
}

} // namespace vellory
