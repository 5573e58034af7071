/*
 * Holds the reason an exchange failed and sorts libcurl's result codes into the kinds that callers
 * act on.
 */
#include "platform/http/HTTPFailure.h"

#include <curl/curl.h>

namespace vellory {

HTTPFailure::HTTPFailure(Kind kind, std::string description)
    : kind_(kind)
    , description_(std::move(description))
{
}

HTTPFailure::Kind HTTPFailure::kindOfCurlCode(int code)
{
    switch (static_cast<CURLcode>(code)) {
    case CURLE_ABORTED_BY_CALLBACK:
        return Kind::cancelled;
    // Both this group and the next one are what isRetryable() accepts, so moving a code changes
    // what is retried.
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return Kind::cannotConnect;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return Kind::connectionLost;
    case CURLE_OPERATION_TIMEDOUT:
        return Kind::timedOut;
    case CURLE_WEIRD_SERVER_REPLY:
        return Kind::badServerResponse;
    // TLS and certificate errors end here too, and so are not retryable.
    default:
        return Kind::other;
    }
}

} // namespace vellory
