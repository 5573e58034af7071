#pragma once

#include <QAbstractButton>
#include <QString>

namespace vellory::app {

// The application's button: a title, an optional symbol before it, in a small rounded pill; a
// prominent one is ink on paper turned around. Connect `clicked` for its action. The title is drawn
// as plain text: an "&" in it is an ampersand, never a mnemonic.
class PillButton : public QAbstractButton {
    Q_OBJECT

public:
    PillButton(const QString& title, bool prominent, const QString& symbol = {}, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    bool isProminent() const { return prominent_; }
    const QString& symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    bool prominent_;
    QString symbol_;
};

} // namespace vellory::app
