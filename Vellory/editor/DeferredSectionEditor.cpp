#include "editor/DeferredSectionEditor.h"

#include "model/tree/ProjectTree.h"
#include "shell/app/AppModel.h"
#include "shell/widgets/Fonts.h"
#include "shell/widgets/Palette.h"
#include "store/LibraryStore.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vellory::app {

DeferredSectionEditor::DeferredSectionEditor(AppModel& model, std::string sectionID, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , sectionID_(std::move(sectionID))
    , title_(new QLabel(this))
    , text_(new QPlainTextEdit(this))
{
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(editorDisplayFont(30, model_.defaults()));
    text_->setReadOnly(true);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setFont(editorTextFont(17, model_.defaults()));
    QPalette paper = text_->palette();
    paper.setColor(QPalette::Base, Palette::paper());
    text_->setPalette(paper);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(56, 40, 56, 0);
    layout->setSpacing(18);
    layout->addWidget(title_);
    layout->addWidget(text_, 1);

    storeSubscription_ = model_.store().subscribe([this](const StoreChange& change) {
        if (change.property != StoreChange::Property::projects || change.projectID != model_.projectID())
            return;
        if (!change.scope.sectionID || *change.scope.sectionID == sectionID_)
            refresh();
    });
    refresh();
}

void DeferredSectionEditor::refresh()
{
    const auto project = model_.store().findProject(model_.projectID());
    const auto section = project ? findSection(*project, sectionID_) : std::nullopt;
    if (!section)
        return;
    title_->setText(QString::fromStdString(section->displayTitle()));
    QStringList paragraphs;
    for (const auto& block : section->blocks)
        paragraphs << QString::fromStdString(block.text.str());
    const QString text = paragraphs.join(QStringLiteral("\n\n"));
    if (text != text_->toPlainText())
        text_->setPlainText(text);
}

} // namespace vellory::app
