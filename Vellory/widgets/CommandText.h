#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>

class QFontMetricsF;

namespace vellory::app {

// A shell command shown as selectable text that wraps between its arguments and never inside one
// (a quoted argument with spaces is one), and that copies as the one line it is: the lines are
// broken where the width asks, and a copy of any part of them gives the spaces back in place of
// the breaks.
class CommandText : public QLabel {
    Q_OBJECT

public:
    explicit CommandText(QWidget* parent = nullptr);

    const QString& command() const { return command_; }
    void setCommand(const QString& command);

    // The command's arguments, a quoted one whole with its quotes.
    static QStringList arguments(const QString& command);
    // The command on lines no wider than the width where that can be, broken between arguments
    // only; an argument wider than the width stands on a line of its own.
    static QString brokenAt(const QString& command, const QFontMetricsF& metrics, qreal width);
    // The command's own characters for a copy of the shown text.
    static QString copyable(const QString& shown);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void breakLines();

    QString command_;
};

} // namespace vellory::app
