#pragma once

#include "editor/reading/ReadingDocument.h"
#include "editor/reading/ReadingPictures.h"
#include "editor/reading/ReadingText.h"
#include "model/records/Project.h"

#include <QTextBlock>
#include <QTextDocument>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace editortest {

// Pictures whose sizes and pixels a test sets; a file it never named is `unnamed` (unreadable unless
// the test says otherwise).
class FakePictures : public vellory::app::ReadingPictures {
public:
    using State = vellory::app::ReadingPictures::State;

    void setSize(const QString& file, QSize size) { sizes[file] = {State::known, size}; }
    void setPending(const QString& file) { sizes[file] = {State::pending, {}}; }
    // The size became known (or the file unreadable), as the cache would report it.
    void settle(const QString& file, std::optional<QSize> size)
    {
        sizes[file] = size ? Size {State::known, *size} : Size {State::unreadable, {}};
        Q_EMIT changed(file);
    }

    Size size(const QString& file) override
    {
        const auto found = sizes.find(file);
        return found == sizes.end() ? Size {unnamed, {}} : found->second;
    }
    QImage picture(const QString& file, QSize pixels) override
    {
        ++paints;
        const auto found = images.find(file);
        return found == images.end() ? QImage() : found->second.scaled(pixels);
    }

    State unnamed = State::unreadable;
    std::map<QString, Size> sizes;
    std::map<QString, QImage> images;
    int paints = 0;
};

inline vellory::Block readingBlock(
    std::string id, std::string text, vellory::BlockKind kind = vellory::BlockKind::paragraph)
{
    return vellory::Block {.id = std::move(id), .kind = kind, .text = std::move(text)};
}

// The document of the section as the reading view gathers it, pictures given by hand.
inline vellory::app::ReadingDocument readingDocumentOf(const vellory::Section& section,
    vellory::CowList<vellory::CodexEntry> entries = {}, vellory::app::ReadingSettings settings = {})
{
    return {.sectionID = section.id, .section = section, .entries = std::move(entries), .settings = settings};
}

// The paragraphs' texts, in order.
inline std::vector<QString> paragraphs(const QTextDocument& text)
{
    std::vector<QString> texts;
    for (auto block = text.begin(); block != text.end(); block = block.next())
        texts.push_back(block.text());
    return texts;
}

// The paragraph that holds the text, or an invalid block.
inline QTextBlock paragraphWith(const QTextDocument& text, const QString& part)
{
    for (auto block = text.begin(); block != text.end(); block = block.next())
        if (block.text().contains(part))
            return block;
    return {};
}

// The character format at the first character of the text's first occurrence.
inline QTextCharFormat formatAt(const QTextDocument& text, const QString& part)
{
    const auto at = text.toPlainText().indexOf(part);
    if (at < 0)
        return {};
    const auto block = text.findBlock(static_cast<int>(at));
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const auto piece = fragment.fragment();
        if (piece.position() <= at && at < piece.position() + piece.length())
            return piece.charFormat();
    }
    return {};
}

} // namespace editortest
