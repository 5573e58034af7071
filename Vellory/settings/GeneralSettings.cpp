/*
 * Builds a form whose controls and stored preferences feed each other. An edit by the user goes
 * straight into the model's preferences; a change to a stored key comes back through the defaults
 * subscription, which updates the name field or has refreshEditor reread font, size and width
 * together. The updater's signals lead to refreshUpdates in the same way. Both refresh methods
 * block the controls' signals while they set them, so that showing a value does not write it
 * again. The constructor creates the rows first and runs both refreshes last, because these use
 * widgets and rows made along the way.
 */
#include "settings/GeneralSettings.h"

#include "core/AppModel.h"
#include "core/EditorFont.h"
#include "core/EditorSettings.h"
#include "core/EditorWidth.h"
#include "platform/UserDefaults.h"
#include "update/Updater.h"
#include "widgets/DateText.h"
#include "widgets/Fonts.h"
#include "widgets/QtText.h"
#include "widgets/SettingsForm.h"
#include "widgets/Toggle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace vellory::app {

namespace {

// These stand in for a missing key and are what "Restore Defaults" writes. They have to equal the
// raw values stored as item data in the pickers, or findData would leave the picker empty.
constexpr const char* defaultFont = "newYork";
constexpr const char* defaultWidth = "medium";

// Lays the widgets out from left to right in one container, so that several can share a form row.
// The layout makes them children of the container, which the caller must place in a form to give
// it an owner.
QWidget* inRow(std::initializer_list<QWidget*> widgets, int spacing)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (auto* widget : widgets)
        layout->addWidget(widget);
    return row;
}

} // namespace

GeneralSettings::GeneralSettings(AppModel& model, Updater& updater, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , updater_(updater)
    , form_(new SettingsForm(this))
    , name_(new QLineEdit)
    , font_(new QComboBox)
    , size_(new QSlider(Qt::Horizontal))
    , sizeLabel_(new QLabel)
    , preview_(new QLabel)
    , width_(new QComboBox)
    , restore_(new QPushButton(QStringLiteral("Restore Defaults")))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    // The lambdas below capture this reference, which binds them to the model's object and not to
    // the local name, so they still work after the constructor returns. The model has to outlive
    // this widget.
    auto& preferences = model_.preferences();
    const auto& defaults = model_.defaults();

    auto* author = form_->addSection(QStringLiteral("Author"));
    name_->setPlaceholderText(QStringLiteral("You"));
    name_->setText(QString::fromStdString(defaults.string(EditorSettings::authorNameKey).value_or("")));
    name_->setMinimumWidth(240);
    author->addRow(QStringLiteral("Your name"), name_);
    author->setFooter(QStringLiteral("Shown on comments you write and filled in on new projects. Left empty, "
                                     "comments say \u201cYou\u201d."));
    // textEdited fires for the user's typing but not for setText, so the subscription below can
    // fill the field without causing another write.
    connect(name_, &QLineEdit::textEdited, this, [&preferences](const QString& text) {
        preferences.set(EditorSettings::authorNameKey, text.toStdString());
    });

    auto* editor = form_->addSection(QStringLiteral("Editor"));
    // Each item shows the display name and carries the raw value. The raw value is what gets
    // stored and what refreshEditor searches for, so the wording or order of the items can change
    // without touching saved preferences.
    for (auto font : availableEditorFonts())
        font_->addItem(displayName(font), qtText(rawValue(font)));
    editor->addRow(QStringLiteral("Font"), font_);
    // activated is sent when the user picks an item, not when refreshEditor sets the index.
    connect(font_, &QComboBox::activated, this, [this, &preferences](int index) {
        preferences.set(EditorSettings::fontKey, font_->itemData(index).toString().toStdString());
    });

    // Set before valueChanged is connected: narrowing the range can move the slider from its
    // initial 0 to the minimum, and with the connection in place that move would be stored as the
    // user's choice.
    size_->setRange(
        static_cast<int>(EditorSettings::minimumFontSize), static_cast<int>(EditorSettings::maximumFontSize));
    size_->setSingleStep(1);
    size_->setPageStep(1);
    size_->setFixedWidth(180);
    sizeLabel_->setFont(monoFont(13));
    sizeLabel_->setFixedWidth(44);
    sizeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor->addRow(QStringLiteral("Size"), inRow({size_, sizeLabel_}, 10));
    connect(size_, &QSlider::valueChanged, this, [&preferences](int value) {
        preferences.set(EditorSettings::fontSizeKey, static_cast<double>(value));
    });

    preview_->setText(QString::fromLatin1(previewText));
    preview_->setWordWrap(true);
    preview_->setContentsMargins(0, 4, 0, 4);
    editor->addWideRow(preview_);

    for (auto width : allCases<EditorWidth>())
        width_->addItem(displayName(width), qtText(rawValue(width)));
    editor->addRow(QStringLiteral("Text width"), width_);
    connect(width_, &QComboBox::activated, this, [this, &preferences](int index) {
        preferences.set(EditorSettings::textWidthKey, width_->itemData(index).toString().toStdString());
    });

    // The row is kept as well as the button, since refreshEditor hides and shows it as a whole.
    restoreRow_ = editor->addRow({}, inRow({restore_}, 0));
    // Writes the defaults as ordinary values and leaves the controls alone; they follow through
    // the subscription, like any other change to these keys.
    connect(restore_, &QPushButton::clicked, this, [&preferences] {
        preferences.set(EditorSettings::fontKey, std::string(defaultFont));
        preferences.set(EditorSettings::fontSizeKey, EditorSettings::defaultFontSize);
        preferences.set(EditorSettings::textWidthKey, std::string(defaultWidth));
    });
    editor->setFooter(
        QStringLiteral("How the manuscript looks while you write. View \u25b8 Bigger (Ctrl++) and "
                       "Smaller (Ctrl+\u2212) change the size from anywhere. Exported files have "
                       "their own font and size, chosen when you export."));

    auto* updates = form_->addSection(QStringLiteral("Updates"));
    auto* version = new QLabel(Updater::appVersionText());
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    updates->addRow(QStringLiteral("Version"), version);
    // Without a configured updater the toggle, date label and button are never created and their
    // pointers stay null; a note takes their place.
    if (updater_.isConfigured()) {
        automatic_ = new Toggle(QStringLiteral("Check for updates automatically"));
        updates->addRow(QStringLiteral("Check for updates automatically"), automatic_);
        connect(automatic_, &QAbstractButton::toggled, this,
            [this](bool on) { updater_.setAutomaticallyChecks(on); });
        lastChecked_ = new QLabel;
        checkNow_ = new QPushButton(QStringLiteral("Check Now"));
        updates->addRow(QStringLiteral("Last checked"), inRow({lastChecked_, checkNow_}, 10));
        connect(checkNow_, &QPushButton::clicked, this, [this] { updater_.checkForUpdates(); });
        const auto host = updater_.feedHost();
        updates->setFooter(
            QStringLiteral("Vellory asks %1 for the newest version and installs it only after you "
                           "agree. Updates are signed, and one that is not signed by Vellory is "
                           "refused.")
                .arg(host ? QString::fromStdString(*host) : QStringLiteral("its update server")));
        // Any of the three signals redoes all the update controls, so refreshUpdates needs no
        // argument to tell it what changed.
        connect(&updater_, &Updater::canCheckChanged, this, &GeneralSettings::refreshUpdates);
        connect(&updater_, &Updater::automaticallyChecksChanged, this, &GeneralSettings::refreshUpdates);
        connect(&updater_, &Updater::lastCheckDateChanged, this, &GeneralSettings::refreshUpdates);
    } else {
        updatesNote_ = formText(QStringLiteral("This build does not check for updates."), true);
        updates->addWideRow(updatesNote_);
    }
    updatesSection_ = updates;

    // The name is set only when it differs. While the user types, the stored text already matches
    // the field, and calling setText anyway would throw the cursor to the end in the middle of an
    // edit.
    defaultsSubscription_ = model_.defaults().subscribe([this](const std::string& key) {
        if (key == EditorSettings::authorNameKey) {
            const auto stored = QString::fromStdString(model_.defaults().string(key).value_or(""));
            if (stored != name_->text())
                name_->setText(stored);
        } else if (key == EditorSettings::fontKey || key == EditorSettings::fontSizeKey
            || key == EditorSettings::textWidthKey) {
            refreshEditor();
        }
    });
    refreshEditor();
    refreshUpdates();
}

// The cast holds because the constructor fills updatesSection_ with the result of addSection,
// which is a FormSection.
QLabel* GeneralSettings::updatesFooter() const
{
    return static_cast<FormSection*>(updatesSection_)->footerLabel();
}

// Asks isHidden and not isVisible, because isVisible is also false while the window or its tab is
// off screen. This reports just what refreshEditor decided.
bool GeneralSettings::restoreShown() const
{
    return !restoreRow_->isHidden();
}

// Shows the stored font, size and width in the controls, the size label and the preview, then
// decides whether there is anything to restore. Missing font and width keys read as the defaults,
// so a fresh installation shows "newYork" and "medium" selected.
void GeneralSettings::refreshEditor()
{
    const auto& defaults = model_.defaults();
    const auto font = defaults.string(EditorSettings::fontKey).value_or(defaultFont);
    const auto width = defaults.string(EditorSettings::textWidthKey).value_or(defaultWidth);
    const double stored = EditorSettings::boundFontSize(defaults);
    {
        // The slider needs this most: valueChanged also fires for setValue. A stored size of 14.5
        // is shown as 15, and without the blocker that rounded 15 would be written over the 14.5.
        const QSignalBlocker blockFont(font_);
        const QSignalBlocker blockSize(size_);
        const QSignalBlocker blockWidth(width_);
        // A stored value that names no option leaves its picker without a selection.
        font_->setCurrentIndex(font_->findData(QString::fromStdString(font)));
        width_->setCurrentIndex(width_->findData(QString::fromStdString(width)));
        size_->setValue(static_cast<int>(std::lround(EditorSettings::fontSize(defaults))));
    }
    // Rounded the same way as the slider's value, so that label and handle agree.
    sizeLabel_->setText(
        QStringLiteral("%1 pt").arg(static_cast<int>(std::lround(EditorSettings::fontSize(defaults)))));
    QFont previewFont = editorTextFont(EditorSettings::defaultFontSize, defaults);
    preview_->setFont(previewFont);
    // The paragraph markup is there to set the line height, five pixels above the font's own
    // spacing: a spacing of 20 gives 25px. The text is escaped because the label now reads it as
    // rich text.
    preview_->setText(QStringLiteral("<p style=\"line-height: %1px\">%2</p>")
                          .arg(QFontMetrics(previewFont).lineSpacing() + 5)
                          .arg(QString::fromLatin1(previewText).toHtmlEscaped()));
    // One differing value is enough to show the row. The size is compared without rounding here,
    // so a value slightly off the default counts as changed even when the label reads the same.
    restoreRow_->setVisible(
        font != defaultFont || stored != EditorSettings::defaultFontSize || width != defaultWidth);
}

// Returns early when the updater is not configured, as the widgets used below are then null. This
// relies on isConfigured giving the same answer as it did in the constructor.
void GeneralSettings::refreshUpdates()
{
    if (!updater_.isConfigured())
        return;
    {
        // toggled also fires for setChecked, and would send the value just read back to the
        // updater.
        const QSignalBlocker block(automatic_);
        automatic_->setChecked(updater_.automaticallyChecks());
    }
    checkNow_->setEnabled(updater_.canCheck());
    const auto last = updater_.lastCheckDate();
    // The button is already up to date at this point, so a first check can be started while the
    // label says "Never".
    if (!last) {
        lastChecked_->setText(QStringLiteral("Never"));
        return;
    }
    // The cast brings the date to the system clock's own resolution, which abbreviatedDateTimeText
    // takes.
    lastChecked_->setText(
        abbreviatedDateTimeText(std::chrono::time_point_cast<std::chrono::system_clock::duration>(*last)));
}

} // namespace vellory::app
