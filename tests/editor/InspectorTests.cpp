// The inspector's tabs: which are offered while the assistant is or is not ready, which one shows
// for the stored setting, and choosing one.

#include "assistant/AssistantService.h"
#include "editor/inspector/ActivityPanel.h"
#include "editor/inspector/InspectorView.h"
#include "editor/inspector/ReviewPanel.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "platform/UserDefaults.h"
#include "widgets/SegmentedTabs.h"

#include <QAbstractButton>

namespace editortest {
namespace {

class InspectorTest : public EditorTest {
protected:
    // Signed in to a service that answers nothing: not ready until an account arrives.
    InspectorView& show(std::optional<std::string> stored)
    {
        // The address, the account key and the stored tab all have to be in place before the
        // project is opened and the view is built, so that both start from them.
        home.environment().set("VELLORY_SERVICE_URL", "http://127.0.0.1:9/api");
        secrets->write("key-1", AssistantService::accountKeyName);
        // With no value the key stays unwritten, which is a different case from an empty or
        // unknown tab name.
        if (stored)
            home.defaults().set(InspectorView::tabKey, JSONValue(*stored));
        open(makeProject("prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "One", {})}));
        inspector = std::make_unique<InspectorView>(*model);
        inspector->setAssistantPanel(new QWidget);
        return *inspector;
    }

    QStringList segments() const
    {
        QStringList titles;
        for (int index = 0; index < inspector->tabStrip()->count(); ++index)
            titles << inspector->tabStrip()->tab(index)->accessibleName();
        return titles;
    }

    QString selected() const { return inspector->tabStrip()->tab(inspector->tabStrip()->selection())->accessibleName(); }

    std::unique_ptr<InspectorView> inspector;
};

TEST_F(InspectorTest, theAssistantTabWaitsForTheAssistantAndComesBackChosen)
{
    // With nothing stored, or with "Settings", which is no tab's name, the Assistant tab is still
    // the one chosen once it is offered.
    for (const std::optional<std::string>& stored : {std::optional<std::string>(), std::optional<std::string>("Assistant"),
             std::optional<std::string>("Settings")}) {
        SCOPED_TRACE(stored.value_or("(none)"));
        show(stored);
        ASSERT_FALSE(model->assistant().isReady());
        EXPECT_EQ(segments(), (QStringList {"Review", "Activity"}));
        // Review stands in while the Assistant tab is not offered, even if that is the stored
        // choice.
        EXPECT_EQ(selected(), "Review");
        EXPECT_EQ(inspector->currentPanel(), inspector->reviewPanel());

        // The same view gains the tab when the account arrives; it is not built again.
        model->assistant().storeAccount(AssistantAccount {.email = "ann@example.com", .credits = 10});
        ASSERT_TRUE(model->assistant().isReady());
        EXPECT_EQ(segments(), (QStringList {"Assistant", "Review", "Activity"}));
        EXPECT_EQ(selected(), "Assistant");
        EXPECT_EQ(inspector->currentPanel(), inspector->assistantPanel());
        // Nothing was written on the way.
        EXPECT_EQ(home.defaults().string(InspectorView::tabKey), stored);
        // The view was built on the model, so it goes first. Signing out before the model goes
        // keeps this round's account from making the next round ready too early.
        inspector.reset();
        model->assistant().signOut();
        model.reset();
    }
}

TEST_F(InspectorTest, choosingATabStoresIt)
{
    show(std::string("Activity"));
    EXPECT_EQ(selected(), "Activity");
    EXPECT_EQ(inspector->currentPanel(), inspector->activityPanel());
    // Without the Assistant tab the strip starts with Review, so index 0 is Review here.
    inspector->tabStrip()->tab(0)->click();
    EXPECT_EQ(home.defaults().string(InspectorView::tabKey), "Review");
    EXPECT_EQ(inspector->currentPanel(), inspector->reviewPanel());
}

} // namespace
} // namespace editortest
