/*
 * Sends one HTTP request through libcurl and blocks until its answer is in. Each thread has its
 * own easy handle, set up once; send() adds what belongs to the request, points the callbacks at
 * an Exchange on its stack and runs the transfer. The callbacks fill in the headers and body and
 * watch the stop token. Transfer errors leave as HTTPFailure, while an HTTP status such as 404 or
 * 500 comes back as a response.
 */
#include "bridge/CurlBridgeTransport.h"

#include "platform/http/HTTPFailure.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace vellory {

namespace {

struct EasyFree {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What the callbacks reach through their void pointer during one transfer; it has to outlive
// curl_easy_perform.
struct Exchange {
    HTTPClientResponse response;
    std::stop_token stop;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* exchange)
{
    static_cast<Exchange*>(exchange)->response.body.append(data, size * count);
    return size * count;
}

// Long answers (the tool list, a whole manuscript) arrive in fewer, larger pieces.
constexpr long receiveBufferSize = 256 * 1024;

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* exchange)
{
    auto& response = static_cast<Exchange*>(exchange)->response;
    const std::string_view line(data, size * count);
    // A status line opens each head, so the headers of an interim answer such as 100 are dropped
    // when the final one starts.
    if (line.starts_with("HTTP/")) {
        response.headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        response.headers.emplace_back(std::string(bridgehttp::trimmed(line.substr(0, colon))),
            std::string(bridgehttp::trimmed(line.substr(colon + 1))));
        // The body is received in one buffer of its announced size rather than grown as it comes.
        const auto& [name, value] = response.headers.back();
        std::size_t length = 0;
        // curl_strnequal compares just the first 14 characters, so the size check keeps longer
        // names out. A length that does not parse or exceeds the limit is no error here: the body
        // then simply grows.
        if (name.size() == 14 && curl_strnequal(name.c_str(), "Content-Length", 14)
            && std::from_chars(value.data(), value.data() + value.size(), length).ec == std::errc()
            && length <= bridgehttp::maxReservedBody)
            response.body.reserve(length);
    }
    return size * count;
}

// libcurl calls this throughout a transfer; a non-zero result aborts it, which is how a stop
// request ends a wait.
int onProgress(void* exchange, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Exchange*>(exchange)->stop.stop_requested() ? 1 : 0;
}

// The calling thread's handle and its error text: made on first use with everything that is the
// same for every request, and kept (with its connection) until the thread ends.
struct ThreadHandle {
    ThreadHandle()
        : easy(curl_easy_init())
    {
        if (!easy)
            return;
        CURL* handle = easy.get();
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        // The application is on this computer: a proxy the environment names must not see its token.
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
        curl_easy_setopt(handle, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L);
        curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, receiveBufferSize);
        // libcurl keeps this pointer, so the struct must stay at one address; threadHandle() hands
        // out a reference.
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &onBody);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &onHeader);
        // Without this libcurl would not call onProgress, and stop requests would go unseen.
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &onProgress);
    }

    std::unique_ptr<CURL, EasyFree> easy;
    char errorText[CURL_ERROR_SIZE] = {};
};

ThreadHandle& threadHandle()
{
    thread_local ThreadHandle handle;
    if (!handle.easy)
        throw HTTPFailure(HTTPFailure::Kind::other, "The HTTP library could not start a transfer.");
    return handle;
}

} // namespace

CurlBridgeTransport::CurlBridgeTransport()
{
    // If initialising throws, the flag stays unset and the next construction tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("The HTTP library could not be initialised.");
    });
}

HTTPClientResponse CurlBridgeTransport::send(const HTTPClientRequest& request, std::stop_token stop)
{
    ThreadHandle& handle = threadHandle();
    CURL* easy = handle.easy.get();
    Exchange exchange {{}, std::move(stop)};
    handle.errorText[0] = '\0';

    // Only what differs between requests is set here; the rest was set once with the handle.
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count() * 1000));
    if (request.body) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        // libcurl does not copy the body, so the request has to live until the transfer ends; the
        // size set above lets it hold NUL bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data());
    } else {
        // The kept handle may still be set for the last request's POST.
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(
        easy, CURLOPT_CUSTOMREQUEST, request.method == "POST" ? nullptr : request.method.c_str());
    std::unique_ptr<curl_slist, ListFree> headers;
    // A failed append returns null and leaves the old list owned here. On success the result may
    // be the same head, so ownership is released first; reset alone would free the list just
    // grown.
    auto add = [&headers](const std::string& line) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (!grown)
            throw HTTPFailure(HTTPFailure::Kind::other, "Out of memory.");
        headers.release();
        headers.reset(grown);
    };
    for (const auto& [name, value] : request.headers)
        add(name + ": " + value);
    // libcurl would otherwise ask for "100-continue" before a large message.
    add("Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &exchange);

    CURLcode result = curl_easy_perform(easy);
    // The list is freed on return but the handle lives on, so it must not keep the pointer.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    if (result != CURLE_OK) {
        std::string description = handle.errorText[0] ? handle.errorText : curl_easy_strerror(result);
        throw HTTPFailure(HTTPFailure::kindOfCurlCode(result), std::move(description));
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    exchange.response.status = static_cast<int>(status);
    return std::move(exchange.response);
}

} // namespace vellory
