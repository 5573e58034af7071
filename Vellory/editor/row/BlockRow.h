#pragma once

#include "model/records/Block.h"
#include "model/records/Project.h"

#include <QWidget>

#include <string>
#include <vector>

class QVBoxLayout;

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

class AssistantWorkingRow;
class BlockEditorController;
class BlockGutter;
class BlockTextEdit;
class CapsLabel;
class IllustrationBlock;
class NameHighlighter;
class ReviewCardList;
class SceneBreak;

// One block in the page's column, made for one kind of block and bound to a block of that kind at
// a time (the page keeps rows in pools and binds them again). From left to right and top to bottom:
// the gutter's place (52 px, in the page's margin), the block's own surface (a text field set in
// its kind's style, with its decoration, or the scene-break ornament), and below it, indented like
// the text, the column of cards: the assistant's working notice, then the review cards.
class BlockRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int gutterWidth = 52;
    static constexpr int cardSpacing = 10;

    BlockRow(BlockKind kind, BlockEditorController& controller, QWidget* parent = nullptr);
    ~BlockRow() override;

    BlockKind kind() const { return kind_; }
    const Block& block() const { return block_; }
    // Shows the block, which has the row's kind, with the story-bible names of the project (none
    // without one) tinted, less the excluded entries'. A field keeps text typed into it that the
    // store has not seen yet, and keeps its caret.
    void bind(const Block& block, const Project* tintNamesOf, const std::vector<std::string>& excluding);
    // The kind's font and spacing at the editor size in effect.
    void applyStyle(const UserDefaults& defaults);
    // Story-bible names tinted from the project's entries, less the excluded ones; none without
    // a project.
    void setNameTints(const Project* project, const std::vector<std::string>& excluding);
    // The assistant's work on the block, as the service has it now.
    void refreshWork();

    // The block's text field; none for a scene break.
    BlockTextEdit* field() const { return field_; }
    NameHighlighter* highlighter() const { return highlighter_; }
    // The box of an illustration block, which holds its field; none for other kinds.
    IllustrationBlock* illustration() const { return illustration_; }
    BlockGutter* gutter() const { return gutter_; }
    AssistantWorkingRow* workingRow() const { return working_; }
    // The block's suggestion and comment cards and its comment composer.
    ReviewCardList* reviewCards() const { return reviewCards_; }

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    // The height at the width for a row that is not shown: its text is laid out at that width.
    int measure(int width);

Q_SIGNALS:
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Insets {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    // Makes the tints again when what they come from changed; true then.
    bool updateTints(const Project* project, const std::vector<std::string>& excluding);
    Insets surfaceInsets() const;
    int surfaceHeight(int width) const;
    int cardsHeight(int width) const;
    void layoutParts();

    BlockKind kind_;
    BlockEditorController& controller_;
    Block block_;
    BlockGutter* gutter_;
    BlockTextEdit* field_ = nullptr;
    NameHighlighter* highlighter_ = nullptr;
    SceneBreak* sceneBreak_ = nullptr;
    IllustrationBlock* illustration_ = nullptr;
    CapsLabel* noteCaption_ = nullptr;
    QWidget* cards_;
    QVBoxLayout* cardLayout_;
    AssistantWorkingRow* working_;
    ReviewCardList* reviewCards_;
    // What the tints were last made from: they are made again only when one of these changes.
    struct TintInputs {
        SharedText text;
        CowList<CodexEntry> entries;
        std::vector<std::string> excluding;
        bool on = false;
    } tinted_;
};

} // namespace vellory::app
