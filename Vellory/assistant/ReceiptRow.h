#pragma once

#include "assistant/AssistantService.h"

#include <QAbstractButton>

class QLabel;

namespace vellory::app {

// One line of the assistant's "This session" list: what was done and what it said, and what it
// cost ("Failed", "Free" or "−5"). Clicking it leads to the text it was done on, when it names one.
class ReceiptRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int noteLineLimit = 3;

    explicit ReceiptRow(const AssistantService::Receipt& receipt, QWidget* parent = nullptr);

    // "Failed" for a failed receipt, else "−<charged>", or "Free" when nothing was charged.
    static QString chargeText(const AssistantService::Receipt& receipt);

    const std::optional<std::string>& blockID() const { return blockID_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* chargeLabel() const { return charge_; }
    // The note as shown: cut after its third line.
    QString shownNote() const;

    // The first lines of the text as they wrap at the width in the font, the last one ending in
    // "…" when more would follow.
    static QString firstLines(const QString& text, const QFont& font, int width, int lines);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void clampNote();

    std::optional<std::string> blockID_;
    QString note_;
    QLabel* title_;
    QLabel* noteLabel_;
    QLabel* charge_;
};

} // namespace vellory::app
