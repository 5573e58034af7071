#pragma once

#include "assistant/AssistantCatalog.h"
#include "editor/assistant/AssistantLinks.h"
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

// The texts a person sees in the widget, in creation order: labels and buttons that are visible.
inline QStringList visibleTexts(const QWidget& root)
{
    QStringList texts;
    for (auto* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
            texts << button->text();
    }
    return texts;
}

inline QAbstractButton* visibleButton(const QWidget& root, const QString& text)
{
    for (auto* button : root.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&root) && button->text() == text)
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
