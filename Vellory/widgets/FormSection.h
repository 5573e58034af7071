#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vellory::app {

// One section of a settings form: an optional header, its rows on a card with hairlines between
// them, and an optional footer below.
class FormSection : public QWidget {
    Q_OBJECT

public:
    FormSection(const QString& header, QWidget* parent = nullptr);

    // A row with its title on the left and the control on the right; the row itself is returned
    // so that it can be hidden. A control that fills takes all the room the title leaves (a text
    // that may wrap).
    QWidget* addRow(const QString& title, QWidget* control, bool fills = false);
    // A row the widget fills.
    QWidget* addWideRow(QWidget* widget);
    void setFooter(const QString& footer);
    QLabel* footerLabel() const { return footer_; }

private:
    QWidget* card_;
    QVBoxLayout* rows_;
    QLabel* footer_;
};

// Plain text that wraps, in the secondary colour when `secondary`.
QLabel* formText(const QString& text, bool secondary, int size = 13, QWidget* parent = nullptr);

} // namespace vellory::app
