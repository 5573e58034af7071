#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace apptest {

// An MCP client made of curl, talking to a server of this process: the event loop runs while curl
// waits, so that the server (whose requests are answered on the main thread) can answer.
class CurlMCPClient {
public:
    CurlMCPClient(std::string endpoint, std::string token)
        : endpoint_(std::move(endpoint))
        , token_(std::move(token))
    {
    }

    // The HTTP status and the body, or none when curl could not reach the server.
    struct Answer {
        int status = 0;
        std::string headers;
        std::string body;
    };

    // Opens a session as a client of that name; its identifier, or none when refused.
    std::optional<std::string> initialize(const std::string& clientName)
    {
        const auto answer = post({},
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
            R"("capabilities":{},"clientInfo":{"name":")"
                + clientName + R"(","version":"1"}}})");
        static const QRegularExpression sessionHeader(QStringLiteral("(?im)^mcp-session-id:\\s*(\\S+)"));
        const auto match = sessionHeader.match(QString::fromStdString(answer.headers));
        if (answer.status != 200 || !match.hasMatch())
            return std::nullopt;
        return match.captured(1).toStdString();
    }

    Answer listTools(const std::string& session)
    {
        return post(session, R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{}})");
    }

    Answer post(const std::string& session, const std::string& body)
    {
        QStringList arguments {QStringLiteral("--silent"), QStringLiteral("--max-time"), QStringLiteral("10"),
            QStringLiteral("--dump-header"), QStringLiteral("-"), QStringLiteral("-H"),
            QStringLiteral("Authorization: Bearer ") + QString::fromStdString(token_), QStringLiteral("-H"),
            QStringLiteral("Content-Type: application/json"), QStringLiteral("-H"),
            QStringLiteral("Accept: application/json, text/event-stream"), QStringLiteral("--data-binary"),
            QString::fromStdString(body), QString::fromStdString(endpoint_)};
        if (!session.empty())
            arguments << QStringLiteral("-H")
                      << QStringLiteral("Mcp-Session-Id: ") + QString::fromStdString(session);
        QProcess curl;
        curl.start(QStringLiteral("curl"), arguments);
        QElapsedTimer timer;
        timer.start();
        while (curl.state() != QProcess::NotRunning && timer.elapsed() < 15000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            curl.waitForFinished(5);
        }
        const std::string output = curl.readAllStandardOutput().toStdString();
        Answer answer;
        const auto split = output.find("\r\n\r\n");
        answer.headers = output.substr(0, split);
        answer.body = split == std::string::npos ? std::string() : output.substr(split + 4);
        static const QRegularExpression statusLine(QStringLiteral("^HTTP/\\S+\\s+(\\d+)"));
        if (const auto match = statusLine.match(QString::fromStdString(answer.headers)); match.hasMatch())
            answer.status = match.captured(1).toInt();
        return answer;
    }

private:
    std::string endpoint_;
    std::string token_;
};

} // namespace apptest
