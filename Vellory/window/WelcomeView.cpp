/*
 * Builds the page for when no project is open: a caption, the name, a sentence and two boxes with
 * a button each. The view keeps no state of its own apart from the buttons. A click acts on the
 * model, either asking for the new project dialogue or adding the sample and selecting it. Both
 * click handlers hold the model by reference, so it has to outlive the view.
 */
#include "window/WelcomeView.h"

#include "core/AppModel.h"
#include "core/EditorFont.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "widgets/CapsLabel.h"
#include "widgets/Fonts.h"
#include "widgets/LabeledBox.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

// A wrapping label for plain text, held at the top left so that spare height falls below the
// words.
QLabel* wrappingText(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A box's content: its description at the top, its button at the bottom edge, so the buttons of
// two boxes line up whichever description is longer.
QWidget* boxContent(const QString& description, PillButton* button)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(wrappingText(description, sansFont(13), content));
    // Takes the spare height between description and button, which pushes the button to the bottom
    // edge.
    layout->addStretch(1);
    layout->addWidget(button, 0, Qt::AlignLeft);
    // Lets the content fill a box that is taller than it needs; otherwise the stretch above would
    // have nothing to take.
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return content;
}

} // namespace

// The buttons are made without a parent, and the layouts in boxContent() make them children of the
// box contents.
WelcomeView::WelcomeView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , newProject_(new PillButton(QStringLiteral("New Project…"), true))
    , openSample_(new PillButton(QStringLiteral("Open the Sample"), true))
{
    Palette::setFill(*this, Palette::paper());

    auto* caption = new CapsLabel(QStringLiteral("Welcome"), 11, this);
    Palette::setTextColor(*caption, Palette::muted());

    QFont nameFont = sansFont(32, QFont::DemiBold);
    // Negative spacing sets the large letters a little closer together.
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.64);
    auto* name = new QLabel(QStringLiteral("Vellory"), this);
    name->setFont(nameFont);

    auto* sentence = wrappingText(QStringLiteral("A place for you and a language model to work on the same "
                                                 "manuscript. Models leave comments and suggestions; you "
                                                 "decide what goes in."),
        editorTextFont(18, model.defaults()), this);
    sentence->setMaximumWidth(sentenceWidth);
    // 4 pixels more between lines than the face's own spacing.
    sentence->setText(QStringLiteral("<p style=\"line-height: %1px\">%2</p>")
                          .arg(QFontMetrics(sentence->font()).lineSpacing() + 4)
                          .arg(sentence->text().toHtmlEscaped()));
    // wrappingText() set plain text, which would show the paragraph tag as words.
    sentence->setTextFormat(Qt::RichText);

    auto* start = new LabeledBox(QStringLiteral("Start a project"), Palette::panel(),
        boxContent(QStringLiteral("A novel, a non-fiction book, a picture book, a magazine issue or a story "
                                  "collection, with a starting structure for each."),
            newProject_),
        this);
    auto* sample = new LabeledBox(QStringLiteral("Look around first"), Palette::panel(),
        boxContent(
            QStringLiteral("Open The Night Ferry, a short sample with a chapter, story-bible entries, a "
                           "comment and a suggestion to accept."),
            openSample_),
        this);
    auto* boxes = new QWidget(this);
    boxes->setMaximumWidth(boxesWidth);
    auto* boxRow = new QHBoxLayout(boxes);
    boxRow->setContentsMargins(0, 0, 0, 0);
    boxRow->setSpacing(24);
    // Equal stretches give both boxes the same share: at the full 680 pixels, (680 - 24) / 2 = 328
    // each, unless a minimum width needs more.
    boxRow->addWidget(start, 1);
    boxRow->addWidget(sample, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 0);
    layout->setSpacing(0);
    layout->addWidget(caption);
    layout->addSpacing(8);
    layout->addWidget(name);
    layout->addSpacing(20);
    layout->addWidget(sentence);
    layout->addSpacing(20);
    layout->addWidget(boxes);
    // Holds everything at the top and leaves the spare height below.
    layout->addStretch(1);

    connect(newProject_, &QAbstractButton::clicked, this, [&model] { model.setShowingNewProject(true); });
    connect(openSample_, &QAbstractButton::clicked, this, [&model] {
        // The sample is added to the library first, since its id exists only then. Each click adds
        // a sample through the same call.
        const auto sample = model.store().library().addSample();
        model.setProjectID(sample.id);
    });
}

} // namespace vellory::app
