#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vellory::app {

// Receives the URLs the desktop opens in the application (vellory://signin?…, from the command
// line of the first start or handed over by a second one). URLs that arrive before the model can
// take them wait, oldest first, and are replayed once it installs its handler.
class AppDelegate {
public:
    using Handler = std::function<void(const QString& url)>;

    void openURLs(const QStringList& urls);

    // Installing a handler replays the waiting URLs in their order of arrival; none removes it.
    void setOpenURLHandler(Handler handler);

    const QStringList& pendingURLs() const { return pendingURLs_; }

private:
    Handler openURLHandler_;
    QStringList pendingURLs_;
};

} // namespace vellory::app
