/*
 * Lets the user switch the MCP server on, change its port, handle its token and copy what a client
 * needs to connect. Controls change the server through the model's perform(); the server's signals
 * then lead back to refresh(), which redraws the page from the server's current values. The port
 * field stands apart: it may hold unapplied typing, so refresh() only reads it, and other methods
 * write the port in use back to it. Two pieces of page state, showingToken_ and copied_, decide
 * whether the secret is visible and which copy button reads "Copied".
 */
#include "mcpstatus/MCPSettings.h"

#include "core/Alert.h"
#include "core/AppModel.h"
#include "mcp/server/MCPServer.h"
#include "mcpstatus/MCPServerSignals.h"
#include "mcpstatus/MCPStatus.h"
#include "platform/tasks/MainQueue.h"
#include "widgets/Clipboard.h"
#include "widgets/CommandText.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/SettingsForm.h"
#include "widgets/Toggle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

constexpr int tokenWidth = 200;

// The text can be selected with the mouse. Plain text format shows the token, endpoint and config
// literally, with no markup interpreted.
QLabel* monoText(int size)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(monoFont(size));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A wide row: a text above, and below it a note, a flexible space and the buttons.
QWidget* connectRow(QLabel* text, const QString& note, std::initializer_list<QPushButton*> buttons)
{
    text->setWordWrap(true);
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(text);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    // The stretch of 1 gives the note all the width the buttons leave, which keeps the button
    // stack at the right edge.
    line->addWidget(formText(note, true, 12), 1);
    auto* stack = new QVBoxLayout;
    stack->setSpacing(6);
    for (auto* button : buttons)
        stack->addWidget(button, 0, Qt::AlignRight);
    line->addLayout(stack);
    column->addLayout(line);
    return row;
}

} // namespace

// Adds the sections in the order they appear, connects the server's signals last and then fills in
// the values. The helper path decides whether the Claude Desktop section exists at all.
MCPSettings::MCPSettings(
    AppModel& model, MainQueue& queue, std::optional<std::filesystem::path> helper, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , queue_(queue)
    , signals_(new MCPServerSignals(model.mcp(), this))
    , form_(new SettingsForm(this))
    , enabled_(new Toggle(QStringLiteral("Let MCP clients work on your projects")))
    , status_(new QLabel)
    , port_(new QLineEdit)
    , apply_(new QPushButton(QStringLiteral("Apply")))
    , endpoint_(monoText(12))
    , token_(monoText(12))
    , showToken_(new QPushButton(QStringLiteral("Show")))
    , copyToken_(new QPushButton(QStringLiteral("Copy")))
    , regenerate_(new QPushButton(QStringLiteral("Regenerate\u2026")))
    , command_(new CommandText)
    , copyCommand_(new QPushButton(QStringLiteral("Copy Command")))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    auto& server = model_.mcp();

    auto* section = form_->addSection(QStringLiteral("MCP server"));
    section->addRow(QStringLiteral("Let MCP clients work on your projects"), enabled_);
    // Runs on the user's clicks only, since refresh() blocks this signal while it sets the toggle.
    // The inner lambda captures locals by reference, so it relies on perform() running it before
    // returning.
    connect(enabled_, &QAbstractButton::toggled, this,
        [this](bool on) { model_.perform([&] { model_.mcp().setEnabled(on); }); });
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    section->addRow(QStringLiteral("Status"), status_, true);

    port_->setPlaceholderText(QStringLiteral("Port"));
    port_->setFixedWidth(80);
    port_->setAlignment(Qt::AlignRight);
    port_->setAccessibleName(QStringLiteral("Port"));
    auto* portRow = new QWidget;
    auto* portLine = new QHBoxLayout(portRow);
    portLine->setContentsMargins(0, 0, 0, 0);
    portLine->setSpacing(8);
    portLine->addWidget(port_);
    portLine->addWidget(apply_);
    section->addRow(QStringLiteral("Port"), portRow);
    // Each edit runs refresh() so that the Apply button follows what is typed.
    connect(port_, &QLineEdit::textChanged, this, &MCPSettings::refresh);
    // Return works even while Apply is disabled; applyPort() parses the text again for that
    // reason.
    connect(port_, &QLineEdit::returnPressed, this, &MCPSettings::applyPort);
    connect(apply_, &QPushButton::clicked, this, &MCPSettings::applyPort);

    section->addRow(QStringLiteral("Endpoint"), endpoint_);

    auto* tokenRow = new QWidget;
    auto* tokenLine = new QHBoxLayout(tokenRow);
    tokenLine->setContentsMargins(0, 0, 0, 0);
    tokenLine->setSpacing(8);
    // The same width is used in refresh() to elide the token, so the shown text fits the label.
    token_->setFixedWidth(tokenWidth);
    token_->setAccessibleName(QStringLiteral("Token"));
    for (QWidget* widget : std::initializer_list<QWidget*> {token_, showToken_, copyToken_, regenerate_})
        tokenLine->addWidget(widget);
    section->addRow(QStringLiteral("Token"), tokenRow);
    connect(showToken_, &QPushButton::clicked, this, [this] {
        showingToken_ = !showingToken_;
        refresh();
    });
    // Copies from the server, not from the label, whose text is either the placeholder or an
    // elided token.
    connect(copyToken_, &QPushButton::clicked, this,
        [this] { copy(QString::fromStdString(model_.mcp().token()), QStringLiteral("token"), true); });
    connect(regenerate_, &QPushButton::clicked, this, &MCPSettings::confirmRegenerate);
    section->setFooter(
        QStringLiteral("The server answers only on this computer (127.0.0.1) and only to requests "
                       "that carry the token. Whatever a connected client reads is sent to the "
                       "model that client uses."));

    command_->setFont(monoFont(12));
    auto* code = form_->addSection(QStringLiteral("Connect Claude Code"));
    code->addWideRow(connectRow(command_,
        QStringLiteral(
            "Run this once in a terminal. Other clients need the endpoint and an Authorization header "
            "with the token."),
        {copyCommand_}));
    connect(copyCommand_, &QPushButton::clicked, this, [this] {
        copy(QString::fromStdString(model_.mcp().setupCommand()), QStringLiteral("command"), true);
    });

    // Without a helper path none of these widgets are made, which is why refresh() tests
    // copyConfig_ before using it.
    if (helper) {
        auto* desktop = form_->addSection(QStringLiteral("Connect Claude Desktop"));
        desktopSection_ = desktop;
        desktopConfig_ = monoText(12);
        // Set once and not touched by refresh(), as the text depends only on the helper's path and
        // not on the port or token.
        desktopConfig_->setText(MCPStatus::desktopClientConfig(*helper));
        copyConfig_ = new QPushButton(QStringLiteral("Copy Config"));
        showConfigFile_ = new QPushButton(QStringLiteral("Show Config File"));
        desktop->addWideRow(connectRow(desktopConfig_,
            QStringLiteral(
                "Add this to Claude Desktop's config file, then quit and reopen Claude Desktop. The helper "
                "reads the port and token from here, so the file holds no secret. If you move Vellory, "
                "copy it again."),
            {copyConfig_, showConfigFile_}));
        // Unlike the token and the command, this text is copied as not secret, because it contains
        // neither.
        connect(copyConfig_, &QPushButton::clicked, this,
            [this] { copy(desktopConfig_->text(), QStringLiteral("desktop"), false); });
        // The beep is the only feedback when there is nothing to reveal.
        connect(showConfigFile_, &QPushButton::clicked, this, [] {
            if (MCPStatus::revealDesktopClientConfig(MCPStatus::desktopClientFolder())
                == MCPStatus::RevealOutcome::nothingThere)
                QApplication::beep();
        });
    }

    for (auto changed : {&MCPServerSignals::stateChanged, &MCPServerSignals::isEnabledChanged,
             &MCPServerSignals::tokenChanged})
        connect(signals_, changed, this, &MCPSettings::refresh);
    // Overwrites whatever is typed in the field with the server's new port. If the text differs,
    // textChanged runs refresh() as well.
    connect(signals_, &MCPServerSignals::portChanged, this,
        [this] { port_->setText(QString::number(model_.mcp().port())); });
    // Comes after all the widgets are built, because setText() emits textChanged and so runs
    // refresh() over them at once.
    port_->setText(QString::number(server.port()));
    refresh();
}

// Redraws everything but the port field's text, and is called after any change to the server or to
// the page's own state. It can run at any time, since it only reads from the server.
void MCPSettings::refresh()
{
    const auto& server = model_.mcp();
    {
        // Without the blocker, setChecked() would emit toggled and send the server's own state
        // back to it as a new request.
        const QSignalBlocker block(enabled_);
        enabled_->setChecked(server.isEnabled());
    }
    status_->setText(MCPStatus::statusText(server));
    Palette::setTextColor(*status_, server.isRunning() ? Palette::ink() : Palette::muted());
    const auto parsed = MCPStatus::parsedPort(port_->text());
    // Apply needs a text that parses as a port and differs from the one in use: with 5000 in use,
    // "5000" and an empty field both leave it disabled.
    apply_->setEnabled(parsed && *parsed != server.port());
    endpoint_->setText(QString::fromStdString(server.endpoint()));

    const QString token = QString::fromStdString(server.token());
    // Eliding in the middle keeps both ends of a long token readable.
    token_->setText(showingToken_
            ? QFontMetrics(token_->font()).elidedText(token, Qt::ElideMiddle, tokenWidth)
            : MCPStatus::hiddenToken);
    showToken_->setText(showingToken_ ? QStringLiteral("Hide") : QStringLiteral("Show"));
    // The command line shows the token only while the token itself is shown.
    command_->setCommand(
        showingToken_ ? QString::fromStdString(server.setupCommand()) : MCPStatus::maskedCommand(server));

    // At most one of the three buttons reads "Copied", because copied_ holds a single key:
    // "token", "command" or "desktop".
    copyToken_->setText(
        copied_ == QLatin1String("token") ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    copyCommand_->setText(
        copied_ == QLatin1String("command") ? QStringLiteral("Copied") : QStringLiteral("Copy Command"));
    if (copyConfig_)
        copyConfig_->setText(
            copied_ == QLatin1String("desktop") ? QStringLiteral("Copied") : QStringLiteral("Copy Config"));
}

void MCPSettings::showEvent(QShowEvent* event)
{
    // Drops a port that was typed but not applied before the page was last hidden.
    port_->setText(QString::number(model_.mcp().port()));
    QWidget::showEvent(event);
}

// Text that does not parse changes nothing on the server and is replaced by the current port.
void MCPSettings::applyPort()
{
    if (const auto port = MCPStatus::parsedPort(port_->text()))
        model_.perform([&] { model_.mcp().setPort(*port); });
    // The field shows the port in use: the one just applied, or the current one in place of
    // what could not be.
    port_->setText(QString::number(model_.mcp().port()));
}

// Marks the button named by key as copied and takes the mark back after copiedFor.
void MCPSettings::copy(const QString& text, const QString& key, bool secret)
{
    copyToClipboard(text, secret);
    copied_ = key;
    refresh();
    // The task may run after the page is destroyed; the QPointer is null by then and the task does
    // nothing.
    QPointer<MCPSettings> self(this);
    queue_.postAfter(copiedFor, [self, key] {
        // If the token was copied and then the command, the token's task finds "command" here and
        // leaves that mark alone.
        if (!self || self->copied_ != key)
            return;
        self->copied_.clear();
        self->refresh();
    });
}

// Asks before replacing the token. The dialog is opened without blocking, so the answer arrives in
// the finished handler after this method has returned.
void MCPSettings::confirmRegenerate()
{
    confirmation_ = Alert::make(window(), QStringLiteral("Replace the token?"),
        QStringLiteral("Clients that use the current token stop working until you give them the new one."),
        QStringLiteral("Regenerate Token"));
    auto* regenerate = Alert::addAnswers(*confirmation_, QStringLiteral("Regenerate"), QMessageBox::DestructiveRole);
    connect(confirmation_, &QMessageBox::finished, this, [this, regenerate] {
        // The signal also fires when the dialog is cancelled or closed, so only a click on the
        // destructive button replaces the token.
        if (confirmation_ && confirmation_->clickedButton() == regenerate)
            model_.perform([&] { model_.mcp().regenerateToken(); });
    });
    confirmation_->open();
}

} // namespace vellory::app
