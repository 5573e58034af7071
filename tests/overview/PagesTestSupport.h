#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLocale>

#include <cstdint>
#include <vector>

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

// A PNG of one colour, made in memory.
inline std::vector<std::uint8_t> solidPNG(const QColor& color, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

} // namespace pagestest
