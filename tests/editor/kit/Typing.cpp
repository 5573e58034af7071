/*
 * Splits a text into grapheme clusters and sends each to a widget as a key click or an input
 * method commit.
 */
#include "editor/kit/Typing.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextBoundaryFinder>

namespace editortest {

void typeText(QWidget* widget, const QString& text, const std::function<void()>& afterEachKey)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at 0, so the first call already gives the end of the first cluster; -1
    // ends the loop, at once for an empty text.
    for (auto end = clusters.toNextBoundary(); end != -1; end = clusters.toNextBoundary()) {
        const auto cluster = text.mid(start, end - start);
        start = end;
        const auto first = cluster.front().unicode();
        if (cluster == QStringLiteral("\n")) {
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (cluster.size() == 1 && first >= 0x20 && first < 0x7f) {
            QTest::keyClick(widget, static_cast<char>(first));
        } else {
            // A letter such as "é" arrives here, and so does a control character other than a line
            // feed.
            QInputMethodEvent commit;
            commit.setCommitString(cluster);
            QCoreApplication::sendEvent(widget, &commit);
        }
        if (afterEachKey)
            afterEachKey();
    }
}

} // namespace editortest
