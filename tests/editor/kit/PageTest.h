#pragma once

#include "editor/blocks/BlockTextEdit.h"
#include "editor/kit/EditorTest.h"
#include "editor/page/SectionPage.h"
#include "editor/row/BlockRow.h"
#include "model/file/ProjectFile.h"
#include "support/DragEvents.h"
#include "support/TestPaths.h"

#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

namespace editortest {

// A section's page in an active window of its own.
class PageTest : public EditorTest {
protected:
    static Project nightFerry()
    {
        std::ifstream file(vellory::testing::fixturesFolder() + "/night-ferry.json", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return ProjectFile::read(text.str());
    }

    SectionPage& showPage(const std::string& sectionID, QSize size = {900, 700})
    {
        window.reset();
        controller = std::make_unique<BlockEditorController>(sectionID, *model);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new SectionPage(*controller, window.get());
        layout->addWidget(page);
        window->resize(size);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
        return *page;
    }

    // Until the page has measured every row it had not seen.
    void settleHeights()
    {
        for (int pass = 0; pass < 10'000 && page->isMeasuring(); ++pass)
            QCoreApplication::processEvents();
        settle();
    }

    BlockTextEdit* field(const std::string& blockID) const { return page->row(blockID)->field(); }

    // A drag over the page's viewport, as the window system would send it; true when accepted.
    bool drag(QEvent::Type type, const QMimeData& data, QPoint position) const
    {
        using namespace vellory::testing;
        if (type == QEvent::DragLeave) {
            dragLeave(*page->viewport());
            return true;
        }
        if (type == QEvent::Drop)
            return drop(*page->viewport(), data, position);
        if (type == QEvent::DragEnter)
            return dragEnter(*page->viewport(), data, position);
        return dragMove(*page->viewport(), data, position);
    }

    QImage grabPage() const { return page->grab().toImage(); }

    // Pixels of the colour (within a small tolerance) in the rectangle of the image.
    static int pixelsOf(const QImage& image, const QRect& area, const QColor& color)
    {
        int count = 0;
        const auto clipped = area.intersected(image.rect());
        for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
            for (int x = clipped.left(); x <= clipped.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += std::abs(pixel.red() - color.red()) <= 2
                    && std::abs(pixel.green() - color.green()) <= 2
                    && std::abs(pixel.blue() - color.blue()) <= 2;
            }
        }
        return count;
    }

    // Where a stretch of a field's text lies in the page's image: from the caret rectangle at its
    // start to that at its end (one line).
    QRect textRect(const std::string& blockID, int start, int end) const
    {
        auto* edit = field(blockID);
        QTextCursor cursor(edit->document());
        cursor.setPosition(start);
        const auto from = edit->cursorRect(cursor);
        cursor.setPosition(end);
        const auto to = edit->cursorRect(cursor);
        const auto topLeft = edit->viewport()->mapTo(page, from.topLeft());
        return QRect(topLeft, QSize(to.left() - from.left(), from.height()));
    }

    // Deleted in this order: the window with the page, then its controller.
    std::unique_ptr<BlockEditorController> controller;
    std::unique_ptr<QWidget> window;
    SectionPage* page = nullptr;
};

} // namespace editortest
