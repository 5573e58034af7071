#pragma once

#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantLinks.h"
#include "editor/kit/EditorTest.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <string>
#include <vector>

namespace editortest {

// Records the links the assistant screens hand to the browser, instead of opening them.
class LinkRecorder {
public:
    LinkRecorder()
    {
        vellory::app::installLinkOpener([this](const URL& url) {
            opened.push_back(url.text());
            return true;
        });
    }
    ~LinkRecorder() { vellory::app::installLinkOpener({}); }
    LinkRecorder(const LinkRecorder&) = delete;
    LinkRecorder& operator=(const LinkRecorder&) = delete;

    std::vector<std::string> opened;
};

// How many requests the fake service had for the path ("v1/catalog").
inline std::size_t requestsTo(const vellory::testing::FakeAssistantService& service, const std::string& path)
{
    std::size_t count = 0;
    for (const auto& request : service.requests())
        count += request.target == "/api/" + path ? 1 : 0;
    return count;
}

// A button's title: its text, or the accessible name of one that draws its title itself.
inline QString titleOf(const QAbstractButton& button)
{
    return button.text().isEmpty() ? button.accessibleName() : button.text();
}

// The texts a person sees in the widget, in creation order: labels and buttons that are visible.
inline QStringList visibleTexts(const QWidget& root)
{
    QStringList texts;
    for (auto* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !titleOf(*button).isEmpty())
            texts << titleOf(*button);
    }
    return texts;
}

inline QAbstractButton* visibleButton(const QWidget& root, const QString& text)
{
    for (auto* button : root.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&root) && titleOf(*button) == text)
            return button;
    }
    return nullptr;
}

// Two models (Standard ×1 by default, Pro ×2), one block action, one section action and pictures at
// the given price.
inline vellory::AssistantCatalog screensCatalog(std::int64_t pictureCredits = 4)
{
    vellory::AssistantCatalog catalog;
    catalog.models = {{.id = "standard", .name = "Standard", .summary = "Quick and plain.", .multiplier = 1,
                          .isDefault = true},
        {.id = "pro", .name = "Pro", .summary = "", .multiplier = 2}};
    catalog.actions = {{.id = "tighten", .title = "Tighten", .summary = "Cuts what is not needed.", .credits = 1}};
    catalog.sectionActions
        = {{.id = "line-edit", .title = "Line Edit", .summary = "Line by line.", .creditsPer1000Words = 3,
            .maxWords = 12000}};
    catalog.pictures = vellory::AssistantCatalog::Pictures {.credits = pictureCredits};
    return catalog;
}

} // namespace editortest
