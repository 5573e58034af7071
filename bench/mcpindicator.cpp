// The header bar's MCP indicator under a stream of requests: a curl client in a thread of its own
// sends 1,000 MCP requests a second for 5 s to the application's own server, in one session.
//
// Reported: the indicator's main-thread cost per request (target under 20 µs): the time its
// handlers take for the server's notices (timed between an observer the server calls just before
// the indicator's and one it calls just after) plus its repaints (counted, each timed on its own);
// how many pulse timers were ever waiting at once (one); and its repaints a second, beside the
// screen's refresh rate.

#include "OpenProject.h"
#include "mcpstatus/MCPIndicator.h"

#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "mcp/server/MCPServer.h"
#include "platform/UserDefaults.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace vellory;
using Clock = std::chrono::steady_clock;

constexpr int requestsPerSecond = 1000;
constexpr int seconds = 5;

// Counts and times the indicator's paints.
class PaintMeter : public QObject {
public:
    int paints = 0;
    std::int64_t nanoseconds = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || inside_)
            return false;
        // Paints it here, timed, and keeps the event from painting it twice.
        inside_ = true;
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(watched, event);
        nanoseconds += timer.nsecsElapsed();
        inside_ = false;
        ++paints;
        return true;
    }

private:
    bool inside_ = false;
};

std::size_t discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

std::size_t sessionHeader(char* data, std::size_t size, std::size_t count, void* session)
{
    std::string line(data, size * count);
    const std::string name = "mcp-session-id:";
    if (line.size() > name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
        auto value = line.substr(name.size());
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of("\r\n ") + 1);
        *static_cast<std::string*>(session) = value;
    }
    return size * count;
}

// Opens a session, then sends a ping every millisecond over one kept-alive connection.
void sendRequests(const std::string& endpoint, const std::string& token, std::atomic<int>& sent)
{
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json, text/event-stream");
    std::string session;
    curl_easy_setopt(curl, CURLOPT_URL, endpoint.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &sessionHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &session);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS,
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
        R"("capabilities":{},"clientInfo":{"name":"load","version":"1"}}})");
    curl_easy_perform(curl);
    headers = curl_slist_append(headers, ("Mcp-Session-Id: " + session).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
    const auto start = Clock::now();
    for (int n = 0; n < requestsPerSecond * seconds; ++n) {
        std::this_thread::sleep_until(
            start + std::chrono::microseconds(std::int64_t {n} * 1000000 / requestsPerSecond));
        if (curl_easy_perform(curl) == CURLE_OK)
            ++sent;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

void indicatorUnderLoad(benchmark::State& state)
{
    benchkit::PrivateHome home;
    auto& queue = app::VelloryApplication::instance()->mainQueue();
    UserDefaults defaults(UserDefaults::standardPath());
    app::AppModel model(queue, defaults);
    auto& server = model.mcp();
    while (server.state().kind == MCPServer::State::Kind::starting)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // The observers are called in the order they subscribed: the indicator's adapter sits between.
    Clock::time_point noticeStart;
    std::int64_t noticeNanoseconds = 0;
    auto before = server.subscribe([&](MCPServer::Property) { noticeStart = Clock::now(); });
    app::MCPIndicator indicator(model, queue);
    auto after = server.subscribe([&](MCPServer::Property) {
        noticeNanoseconds
            += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - noticeStart).count();
    });
    PaintMeter meter;
    indicator.installEventFilter(&meter);
    indicator.resize(indicator.sizeHint());
    indicator.show();
    QCoreApplication::processEvents();
    meter.paints = 0;
    meter.nanoseconds = 0;

    int mostTimers = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout,
        [&] { mostTimers = std::max(mostTimers, indicator.pendingPulseTimers()); });
    sampler.start(1);

    std::atomic<int> sent = 0;
    for (auto _ : state) {
        std::atomic<bool> done = false;
        std::thread client([&] {
            sendRequests(server.endpoint(), server.token(), sent);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        client.join();
        // The halo goes out 1.5 s after the last request.
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 1700)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double requests = sent.load();
    state.counters["requests"] = requests;
    state.counters["notice_us_per_request"] = noticeNanoseconds / 1000.0 / requests;
    state.counters["paints"] = meter.paints;
    state.counters["paint_us_each"] = meter.paints ? meter.nanoseconds / 1000.0 / meter.paints : 0.0;
    state.counters["cost_us_per_request"] = (noticeNanoseconds + meter.nanoseconds) / 1000.0 / requests;
    state.counters["paints_per_s"] = meter.paints / (seconds + 1.7);
    state.counters["screen_hz"] = QGuiApplication::primaryScreen()->refreshRate();
    state.counters["most_pulse_timers"] = mostTimers;
    state.counters["halo_lit_after"] = indicator.isActive() ? 1 : 0;
}
BENCHMARK(indicatorUnderLoad)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
