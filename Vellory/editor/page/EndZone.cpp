/*
 * Draws the row that closes a section and turns its two buttons into edits at the section's end.
 * Each button paints itself from a symbol and a label, and its click goes straight to the
 * controller, which is held by reference and must outlive the zone's use of it. Whether pictures
 * are allowed is read at construction and then only when refresh is called, so a change shows
 * after that call.
 */
#include "editor/page/EndZone.h"

#include "editor/blocks/BlockEditorController.h"
#include "model/tree/BlockPlacement.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/Symbols.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace vellory::app {

namespace {

// A plain button of the end zone: a small bold symbol, then its text, both in the muted colour.
class EndZoneButton : public QAbstractButton {
public:
    EndZoneButton(const QString& symbol, const QString& text, QWidget* parent)
        : QAbstractButton(parent)
        , symbol_(symbol)
    {
        setText(text);
        setFont(sansFont(12, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        // A click leaves the keyboard focus where it is, so a field being edited keeps it.
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The label is measured in the font set by the constructor: one 80 wide gives 9 + 6 + 80 =
        // 95.
        return {symbolSize + gap + metrics.horizontalAdvance(text()), EndZone::minimumHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const auto color = Palette::muted();
        const int y = (height() - symbolSize) / 2;
        painter.drawPixmap(QPoint(0, y),
            Symbols::pixmap(symbol_, symbolSize, color, QFont::Bold, devicePixelRatioF()));
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(
            QRect(symbolSize + gap, 0, width() - symbolSize - gap, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    static constexpr int symbolSize = 9;
    static constexpr int gap = 6;
    QString symbol_;
};

} // namespace

EndZone::EndZone(BlockEditorController& controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , paragraph_(new EndZoneButton(QStringLiteral("plus"), QStringLiteral("Add paragraph"), this))
    , illustration_(new EndZoneButton(QStringLiteral("photo"), QStringLiteral("Add illustration"), this))
{
    setObjectName(QStringLiteral("endZone"));
    illustration_->setToolTip(QString::fromUtf8(illustrationTip));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(paragraph_);
    layout->addWidget(illustration_);
    layout->addStretch(1);
    // The index is the block count at the time of the click: with 3 blocks the paragraph goes in
    // at 3, after the last.
    connect(paragraph_, &QAbstractButton::clicked, this,
        [this] { controller_.addParagraph(static_cast<std::int64_t>(controller_.blocks().size())); });
    connect(illustration_, &QAbstractButton::clicked, this, [this] {
        controller_.insertIllustration(BlockPlacement::end(controller_.sectionID()));
    });
    refresh();
}

void EndZone::refresh()
{
    illustration_->setVisible(controller_.picturesAllowed());
}

} // namespace vellory::app
