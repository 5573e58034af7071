#pragma once

#include "editor/reading/ReadingDocument.h"
#include "editor/reading/ReadingText.h"

#include <QTextEdit>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace vellory::app {

class ReadingPictureHandler;
class ReadingPictures;

// The reading text of a document: read-only and selectable, without frame, background or margins,
// as tall as its text at its width (the page around it scrolls). It builds the text only when it
// is given a document unequal to the one it shows; a new text keeps the reader's place as a caret
// at the start of the old selection, or at the end of a shorter text. Links open on a click.
class ReadingTextView : public QTextEdit {
    Q_OBJECT

public:
    using LinkOpener = std::function<void(const QUrl&)>;

    // The pictures may be null: the text then has none.
    explicit ReadingTextView(ReadingPictures* pictures, QWidget* parent = nullptr);

    void setReadingDocument(const ReadingDocument& document);
    ReadingPictures* pictures() const { return pictures_; }
    // How many times the text was built, for the tests of when that happens.
    int buildCount() const { return builds_; }

    // Scrolls the page around the text (or the text itself, when nothing around it scrolls) so
    // that the caret or selection is in view, in the middle when it was out of view or under the
    // widget that floats over the page (a find bar).
    void revealCursor(const QWidget* cover = nullptr);

    // What a click on a link does with its target; the desktop's handler unless replaced.
    void setLinkOpener(LinkOpener opener) { openLink_ = std::move(opener); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The text was built anew.
    void textRebuilt();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void rebuild();
    void pictureChanged(const QString& file);

    ReadingPictures* pictures_;
    ReadingPictureHandler* handler_;
    std::vector<ReadingText::PicturePlace> placed_;
    std::optional<ReadingDocument> shown_;
    int builds_ = 0;
    LinkOpener openLink_;
    QString pressedLink_;
    QPoint pressedAt_;
};

} // namespace vellory::app
