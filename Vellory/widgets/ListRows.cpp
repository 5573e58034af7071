/*
 * Parts shared by rows of an editable list: a layout with a rule on top, a text field starting at
 * one line, and the height that field needs. The layouts and widgets belong to the row, which
 * deletes them.
 */
#include "widgets/ListRows.h"

#include "widgets/Fonts.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/Rule.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace vellory::app {

QHBoxLayout* ruledRowLine(QWidget& row)
{
    auto* column = new QVBoxLayout(&row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Rule(&row));
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    column->addLayout(line);
    return line;
}

GrowingTextEdit* rowTextField(const QString& name, const QString& placeholder, QWidget& row)
{
    auto* field = new GrowingTextEdit(1, &row);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setFont(sansFont(13));
    field->setFrameShape(QFrame::NoFrame);
    field->document()->setDocumentMargin(10);
    field->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    return field;
}

int oneLineHeight(const GrowingTextEdit& field)
{
    // The margin counts twice, above and below. With the margin of 10 set in rowTextField and a
    // font line of 17.2, 37.2 rounds up to 38, so the line is not clipped.
    return static_cast<int>(
        std::ceil(2 * field.document()->documentMargin() + QFontMetricsF(field.font()).height()));
}

} // namespace vellory::app
