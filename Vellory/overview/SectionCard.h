#pragma once

#include "model/records/Project.h"

#include <QAbstractButton>
#include <QColor>
#include <QStringList>

namespace vellory::app {

// What one section's card shows, worked out from the project; a card repaints only when it differs.
struct CardFace {
    QString sectionID;
    // "CHAPTER 3" before capitals: the kind and the index among the siblings, from 1.
    QString kindNumber;
    QString status;
    QColor swatch;
    QColor tint;
    QString title;
    QString synopsis;
    QStringList chips;
    QString words;
    int artCount = 0;

    QString accessibleName() const;
    friend bool operator==(const CardFace&, const CardFace&) = default;
};

// The card of a section in the project: its number among its siblings, its status, title and
// synopsis ("No synopsis yet." when empty), the first three linked entries (or its blocks and
// subsections) and its words in compact form.
CardFace cardFace(const Project& project, const Section& section);

// One section's card: a light button that paints its face itself (the generated art, the header,
// the title, the synopsis, the chips and the word count), so a grid of hundreds stays cheap.
class SectionCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int height = 318;

    explicit SectionCard(CardFace face, QWidget* parent = nullptr);

    const CardFace& face() const { return face_; }
    // Repaints only when the face differs.
    void setFace(CardFace face);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CardFace face_;
};

} // namespace vellory::app
