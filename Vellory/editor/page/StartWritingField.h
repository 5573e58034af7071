#pragma once

#include <QTextEdit>

#include <functional>

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

class BlockEditorController;

// The field of an empty section, "Start writing…": its text always reads as empty, since whatever
// is typed becomes the section's first paragraph, the caret at its end. Letters typed while the
// caret moves into that paragraph follow it there.
class StartWritingField : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int leadingPadding = 52;

    // `follow` takes typing that arrives here once the section has its first block.
    StartWritingField(BlockEditorController& controller, const UserDefaults& defaults,
        std::function<void(const QString&)> follow, QWidget* parent = nullptr);

    void applyStyle(const UserDefaults& defaults);
    int preferredHeight() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeText();

    BlockEditorController& controller_;
    std::function<void(const QString&)> follow_;
};

} // namespace vellory::app
