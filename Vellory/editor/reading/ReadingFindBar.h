#pragma once

#include <QFrame>
#include <QPointer>

#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace vellory::app {

class ReadingTextView;

// The find bar of the reading text: searches as the reader types (ignoring case), selects the
// match at or after where the reader was and brings it into view, clear of the bar; Enter and
// Shift+Enter step to the next and previous match, going round at the ends; Escape closes the bar
// and takes the match's highlight away. A rebuilt text is searched again.
class ReadingFindBar : public QFrame {
    Q_OBJECT

public:
    explicit ReadingFindBar(ReadingTextView& text, QWidget* parent = nullptr);

    // Shows the bar with the field focused and its text selected, searching from the reader's place.
    void open();
    // Hides the bar and hands the keyboard back to the text, its caret at the start of the last match.
    void close();

    QLineEdit* field() const { return field_; }
    // The starts of the matches in the text, in order, and the index of the selected one (-1: none).
    const std::vector<int>& matches() const { return matches_; }
    int current() const { return current_; }
    QString status() const;

    void next();
    void previous();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void search();
    void select(int index);
    void showStatus();

    QPointer<ReadingTextView> text_;
    QLineEdit* field_;
    QLabel* status_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* close_;
    std::vector<int> matches_;
    int current_ = -1;
    int origin_ = 0;
};

} // namespace vellory::app
