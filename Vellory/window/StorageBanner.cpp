/*
 * Shows the store's saving and loading problems as two yellow rows that come and go with the
 * errors. A store subscription calls refresh(), which copies both error texts into the message
 * labels and shows or hides each row and the banner around them. Retry and Dismiss only call the
 * store; the rows change when the store reports a changed error. Each label keeps its full message
 * apart from the shortened text it displays, so a new width can cut it afresh.
 */
#include "window/StorageBanner.h"

#include "core/AppModel.h"
#include "core/FileReveal.h"
#include "store/LibraryStore.h"
#include "widgets/CapsLabel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/Swatch.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

// A message of the store, selectable so that it can be copied, never more than three lines.
class MessageLabel : public QLabel {
public:
    explicit MessageLabel(QWidget* parent)
        : QLabel(parent)
    {
        // Plain text keeps angle brackets in a message, such as those in an error text, from being
        // read as markup.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFont(sansFont(12));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setMinimumWidth(120);
    }

    // The whole message, where text() may hold only the part that fits.
    const QString& message() const { return message_; }
    void setMessage(const QString& message)
    {
        // Stored before clamp() reads it. The accessible name gets the full message, so assistive
        // tools also reach the words that are cut off.
        message_ = message;
        setAccessibleName(message);
        clamp();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Line breaks depend on the width. The cut starts again from message_ and not from text(),
        // so widening the label brings hidden words back.
        clamp();
    }

private:
    void clamp()
    {
        // Before the first layout the contents can have no width; the layout still gets a line of
        // at least one pixel.
        const QString shown
            = StorageBanner::clampedMessage(message_, font(), std::max(1, contentsRect().width()));
        if (shown != text())
            setText(shown);
    }

    QString message_;
};

// A rounded yellow strip holding one problem. Its parts stand on the first line's baseline: the
// buttons' titles, the caption and the message's first line share it, and the swatch is centred on
// that line.
class BannerRow : public QWidget {
public:
    // The label and the buttons arrive as children of the banner; adding them to this row's layout
    // makes them children of the row, so hiding the row hides them too.
    BannerRow(const QString& caption, MessageLabel* message, std::initializer_list<PillButton*> buttons,
        QWidget* parent)
        : QWidget(parent)
    {
        auto* swatch = new Swatch(Palette::yellow(), 10, this);
        auto* label = new CapsLabel(caption, 10, this);
        const QFontMetrics messageMetrics(message->font());
        const QFontMetrics buttonMetrics(sansFont(12, QFont::DemiBold));
        // The title is taken as centred in 26 pixels. With a height of 16 and an ascent of 12 the
        // baseline is (26 - 16) / 2 + 12 = 17; a message ascent of 12 then puts the message's top
        // at 5.
        const int baseline = (26 - buttonMetrics.height()) / 2 + buttonMetrics.ascent();
        const int messageTop = baseline - messageMetrics.ascent();

        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 10, 14, 10);
        layout->setSpacing(12);
        // Gives each part its own column, with the offset as top margin and a stretch below, so a
        // message of several lines does not pull the other parts down. A negative offset counts as
        // 0.
        auto addAtTop = [layout](QWidget* widget, int top, int stretch) {
            auto* column = new QVBoxLayout;
            column->setContentsMargins(0, std::max(0, top), 0, 0);
            column->setSpacing(0);
            column->addWidget(widget);
            column->addStretch(1);
            layout->addLayout(column, stretch);
        };
        // Centres the 10-pixel swatch on the message's first line: with a top of 5 and a height of
        // 16 it starts at 5 + 3 = 8.
        addAtTop(swatch, messageTop + (messageMetrics.height() - 10) / 2, 0);
        addAtTop(label, baseline - QFontMetrics(label->font()).ascent(), 0);
        // The only part with a stretch, so the message takes the width the others leave.
        addAtTop(message, messageTop, 1);
        for (auto* button : buttons)
            addAtTop(button, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::yellowTint());
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

StorageBanner::StorageBanner(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , saveText_(new MessageLabel(this))
    , loadText_(new MessageLabel(this))
    , retry_(new PillButton(QStringLiteral("Retry"), false, {}, this))
    , showSaveFiles_(new PillButton(QStringLiteral("Show Files"), false, {}, this))
    , showLoadFiles_(new PillButton(QStringLiteral("Show Files"), false, {}, this))
    , dismiss_(new PillButton(QStringLiteral("Dismiss"), false, {}, this))
{
    // The rows take labels and buttons that the initialisers above have already made, and
    // refresh() needs both rows.
    saveRow_ = new BannerRow(
        QStringLiteral("Not saved"), static_cast<MessageLabel*>(saveText_), {retry_, showSaveFiles_}, this);
    loadRow_ = new BannerRow(QStringLiteral("Not loaded"), static_cast<MessageLabel*>(loadText_),
        {showLoadFiles_, dismiss_}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(saveRow_);
    layout->addWidget(loadRow_);
    // Keeps the banner from growing taller than its rows need.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    connect(retry_, &QAbstractButton::clicked, this, [this] { model_.store().flushDirty(); });
    connect(showSaveFiles_, &QAbstractButton::clicked, this, &StorageBanner::showFiles);
    connect(showLoadFiles_, &QAbstractButton::clicked, this, &StorageBanner::showFiles);
    connect(dismiss_, &QAbstractButton::clicked, this, [this] { model_.store().dismissLoadError(); });

    storeSubscription_ = model_.store().subscribe([this](const StoreChange& change) {
        if (change.property == StoreChange::Property::storageError
            || change.property == StoreChange::Property::loadError)
            refresh();
    });
    // Picks up errors the store already had before the subscription, such as those from opening
    // the library.
    refresh();
}

QString StorageBanner::saveMessage() const
{
    // isHidden() asks about the row's own flag, not whether it is on screen, so the message is
    // also given while the window is not shown.
    return saveRow_->isHidden() ? QString() : static_cast<MessageLabel*>(saveText_)->message();
}

QString StorageBanner::loadMessage() const
{
    return loadRow_->isHidden() ? QString() : static_cast<MessageLabel*>(loadText_)->message();
}

QString StorageBanner::clampedMessage(const QString& message, const QFont& font, int width)
{
    // Lays the text out only to find where each line starts; nothing is drawn from this layout.
    QTextLayout layout(message, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lastLineStart = 0;
    bool more = false;
    for (int line = 0;; ++line) {
        QTextLine next = layout.createLine();
        if (!next.isValid())
            break;
        // With three lines allowed, a valid line at index 3 proves that text is left over. Its
        // start and width are not needed.
        if (line == messageLines) {
            more = true;
            break;
        }
        // Set before the next createLine(), which begins where this line ends at this width.
        next.setLineWidth(width);
        lastLineStart = next.textStart();
    }
    layout.endLayout();
    if (!more)
        return message;
    QString rest = message.mid(lastLineStart);
    // A line break in the remainder would start a fourth line; as a space it stays within the
    // elided one.
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // If the third line starts at character 80, the first 80 characters stay as they are and
    // everything after them is cut to one line of the width.
    return message.left(lastLineStart) + QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
}

void StorageBanner::refresh()
{
    const auto& saveError = model_.store().storageError();
    const auto& loadError = model_.store().loadError();
    static_cast<MessageLabel*>(saveText_)->setMessage(
        saveError ? QString::fromStdString(*saveError) : QString());
    static_cast<MessageLabel*>(loadText_)->setMessage(
        loadError ? QString::fromStdString(*loadError) : QString());
    saveRow_->setVisible(saveError.has_value());
    loadRow_->setVisible(loadError.has_value());
    // Hiding the rows alone would leave the banner's own margins in the pane.
    setVisible(saveError || loadError);
}

void StorageBanner::showFiles()
{
    const auto& storage = model_.store().storage();
    // Without an open storage the default folder is shown instead.
    const auto folder = storage ? storage->root() : ProjectStorage::defaultRoot();
    if (FileReveal::reveal(folder) == FileReveal::Outcome::failed)
        QApplication::beep();
}

} // namespace vellory::app
