#pragma once

#include "platform/Subscription.h"
#include "widgets/CoalescedCall.h"

#include <QPointer>
#include <QWidget>

#include <string>

class QShortcut;

namespace vellory::app {

class AppModel;
class ReadingFindBar;
class ReadingPictures;
class ReadingTextView;

// The read mode of a section page: the section and all its subsections as one continuous styled
// text, indented to the page's text column and no wider than the editor's text width. It gathers what the
// text depends on whenever the open project or an editor setting changes, and the text view builds the text
// only when that differs. Ctrl+F, anywhere in the window while the view is shown, opens the find bar: it
// takes a room of its own above the text, at the text's right edge, and once the page that scrolls the
// text has scrolled that room away it stays at the top of what shows; a match it selects is brought out
// from under it.
class ReadingView : public QWidget {
    Q_OBJECT

public:
    static constexpr int leadingPadding = 52;
    static constexpr int findBarInset = 12;
    // Between the find bar's room and the text.
    static constexpr int findBarSpacing = 16;

    // Pictures from the application's shared picture cache.
    ReadingView(AppModel& model, std::string sectionID, QWidget* parent = nullptr);
    // Pictures from the given source, which outlives the view; null: the text shows none.
    ReadingView(AppModel& model, std::string sectionID, ReadingPictures* pictures, QWidget* parent = nullptr);
    ~ReadingView() override;

    const std::string& sectionID() const { return sectionID_; }
    ReadingTextView* textView() const { return text_; }
    ReadingFindBar* findBar() const { return findBar_; }

    // Gathers the document from the store and the settings and hands it to the text view.
    void refresh();
    void openFindBar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFindBar();
    // The room above the text while the find bar is open, none while it is closed.
    void keepRoomForFindBar(bool open);
    void keepToEditorWidth();

    AppModel& model_;
    std::string sectionID_;
    ReadingTextView* text_;
    // The bar may float on a page that goes first: it is deleted here only while it lives.
    ReadingFindBar* findBar_;
    QPointer<QObject> findBarAlive_;
    QWidget* findBarHost_ = nullptr;
    QPointer<QObject> findBarHostAlive_;
    QShortcut* escape_;
    // The store's notices, taken in once per turn of the event loop: a client's burst of edits
    // gathers the text once.
    CoalescedCall pendingRefresh_;
    Subscription storeSubscription_;
    Subscription defaultsSubscription_;
};

} // namespace vellory::app
