#pragma once

#include <QScrollArea>
#include <QStringList>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace vellory::app {

class CapsLabel;
class EditableTitle;

// The scrolling frame of a whole page (the overview, a story-bible entry): the facts line, the
// title, and the content boxes 24 apart, on Palette.paper. With a rename handler the title is an
// EditableTitle whose every change reaches the handler; without one it is selectable plain text.
class Page : public QScrollArea {
    Q_OBJECT

public:
    using Rename = std::function<void(const QString&)>;

    Page(const QString& title, const QStringList& facts, Rename rename = {}, QWidget* parent = nullptr);

    // In place, from the store's notices: only what differs changes.
    void setTitle(const QString& title);
    void setFacts(const QStringList& facts);
    void addContent(QWidget* content);

    CapsLabel* factsLabel() const { return facts_; }
    // One of the two, by whether the page renames.
    EditableTitle* editableTitle() const { return editableTitle_; }
    QLabel* titleLabel() const { return titleLabel_; }

    // The facts line's text: the facts joined by two blanks, a middle dot and two blanks.
    static QString factsText(const QStringList& facts);

private:
    CapsLabel* facts_;
    EditableTitle* editableTitle_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QVBoxLayout* content_;
};

} // namespace vellory::app
