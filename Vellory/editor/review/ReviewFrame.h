#pragma once

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace vellory::app {

class CapsLabel;
class Swatch;

// The chrome every review card shares: a rounded panel card, 14 of padding, a header line and the
// content below it. The header holds the title group (a swatch of the card's tint, the label and
// the author in capitals, which never wrap, and an optional strip) and the actions; when both do
// not fit side by side, the actions go under the title.
class ReviewFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 14;
    static constexpr int headerSpacing = 10;
    static constexpr int titleSpacing = 8;
    static constexpr int actionSpacing = 6;
    static constexpr int contentSpacing = 8;
    static constexpr int minimumGap = 8;

    ReviewFrame(const QString& label, const QColor& tint, QWidget* parent = nullptr);

    // "<label> · <author>", the author appended even when empty.
    void setTitle(const QString& label, const QString& author);
    QString title() const;
    void setTint(const QColor& tint);
    // Shown after the title, or nothing; the frame takes it over.
    void setStrip(QWidget* strip);
    void addAction(QWidget* action);
    void addContent(QWidget* content);

    // Whether the actions sit under the title at the width.
    bool isNarrowAt(int width) const;
    bool isNarrow() const { return isNarrowAt(width()); }
    CapsLabel* titleLabel() const { return title_; }

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

    // Lays the parts out again after one of them changed (shown, hidden, new text).
    void relayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The natural sizes of the header's parts, measured once after each change.
    struct Measures {
        int titleWidth = 0;
        int titleHeight = 0;
        int actionsWidth = 0;
        int actionsHeight = 0;
    };
    const Measures& measures() const;
    void partsChanged();
    void place();
    int headerHeight(int innerWidth) const;
    int contentHeight(int innerWidth) const;
    std::vector<QWidget*> shownContent() const;
    static int heightAt(const QWidget* widget, int width);

    Swatch* swatch_;
    CapsLabel* title_;
    QWidget* strip_ = nullptr;
    std::vector<QWidget*> actions_;
    std::vector<QWidget*> content_;
    mutable std::optional<Measures> measures_;
};

} // namespace vellory::app
