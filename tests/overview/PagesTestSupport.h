#pragma once

#include <QLocale>

namespace pagestest {

// The locale the application formats and reads numbers in, for one test: en_US unless a test
// says otherwise.
class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(const char* name = "en_US")
        : previous_(QLocale())
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~ScopedDefaultLocale() { QLocale::setDefault(previous_); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    QLocale previous_;
};

} // namespace pagestest
