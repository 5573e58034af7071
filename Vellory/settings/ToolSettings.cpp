/*
 * Turns the tool registry into grouped rows, each with a label and a switch, and keeps the
 * switches in step with the server's set of disabled tools. A flipped switch calls setToolEnabled
 * through the model's perform; the server's disabledToolsChanged signal then leads to refresh,
 * which rereads the state of each switch. The server therefore holds the truth, and the pane
 * stores only names, toggles and headings. The rows are built once in the constructor, so tools
 * registered later get no switch here.
 */
#include "settings/ToolSettings.h"

#include "core/AppModel.h"
#include "core/MCPServerSignals.h"
#include "mcp/server/MCPServer.h"
#include "mcp/tools/ToolRegistry.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/QtText.h"
#include "widgets/SettingsForm.h"
#include "widgets/Toggle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

// The switch's two-line label: the tool's name and kind word, and its summary below.
QWidget* toolLabel(const Tool& tool)
{
    auto* label = new QWidget;
    auto* column = new QVBoxLayout(label);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    auto* name = new QLabel(QString::fromStdString(tool.name));
    // Plain text, so that a name containing markup characters is shown as it is.
    name->setTextFormat(Qt::PlainText);
    name->setFont(monoFont(13));
    auto* kind = new QLabel(ToolSettings::kindWord(tool.readOnly, tool.destructive));
    kind->setTextFormat(Qt::PlainText);
    kind->setFont(sansFont(11));
    // Kinds that change something get the stronger ink colour, and those that only read are muted.
    Palette::setTextColor(*kind, tool.readOnly ? Palette::muted() : Palette::ink());
    title->addWidget(name, 0, Qt::AlignBaseline);
    title->addWidget(kind, 0, Qt::AlignBaseline);
    title->addStretch(1);
    column->addLayout(title);
    column->addWidget(formText(QString::fromStdString(tool.summary), false, 13));
    return label;
}

} // namespace

ToolSettings::ToolSettings(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , signals_(new MCPServerSignals(model.mcp(), this))
    , form_(new SettingsForm(this))
    , turnAllOn_(new QPushButton(QStringLiteral("Turn All Tools On")))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);

    auto* first = form_->addSection();
    first->addWideRow(
        formText(QStringLiteral("Switch a tool off to keep MCP clients from using it. Clients that are "
                                "already connected see the change when they next list tools; until "
                                "then, calling a switched-off tool is refused."),
            true, 12));
    auto* buttonRow = new QWidget;
    auto* buttonLine = new QHBoxLayout(buttonRow);
    buttonLine->setContentsMargins(0, 0, 0, 0);
    // Where the settings' other buttons sit: at the row's trailing edge.
    buttonLine->addStretch(1);
    buttonLine->addWidget(turnAllOn_);
    turnAllOnRow_ = first->addWideRow(buttonRow);
    // Works from the server's set and not from the switches on screen, and leaves the toggles to
    // refresh.
    connect(turnAllOn_, &QPushButton::clicked, this, [this] {
        // A copy: the set shrinks while it is walked. Names no tool bears go too.
        const auto names = model_.mcp().disabledTools();
        for (const auto& name : names)
            model_.perform([&] { model_.mcp().setToolEnabled(name, true); });
    });

    const auto& tools = model_.registry().tools();
    // Walks all tools once per group, which keeps the registry's order inside a group even when
    // groups are interleaved: tools A1, B1, A2 come out as A1, A2 under the first heading and B1
    // under the second.
    for (auto group : allCases<Tool::Group>()) {
        FormSection* section = nullptr;
        for (const auto& tool : tools) {
            if (tool.group != group)
                continue;
            // The section is made at the group's first tool, so a group without tools leaves no
            // empty heading.
            if (!section) {
                headings_ << qtText(rawValue(group));
                section = form_->addSection(headings_.back());
            }
            auto* toggle = new Toggle(QString::fromStdString(tool.name));
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(12);
            line->addWidget(toolLabel(tool), 1);
            line->addWidget(toggle, 0, Qt::AlignVCenter);
            section->addWideRow(row);
            // The handler keeps its own copy of the name, since it runs long after this loop has
            // ended.
            const std::string name = tool.name;
            connect(toggle, &QAbstractButton::toggled, this,
                [this, name](bool on) { model_.perform([&] { model_.mcp().setToolEnabled(name, on); }); });
            switches_.emplace_back(name, toggle);
        }
    }

    // Connected after all rows exist; the direct call that follows gives the switches their first
    // state.
    connect(signals_, &MCPServerSignals::disabledToolsChanged, this, &ToolSettings::refresh);
    refresh();
}

// readOnly is tested first and wins: a tool flagged both read-only and destructive is called
// "reads".
QString ToolSettings::kindWord(bool readOnly, bool destructive)
{
    if (readOnly)
        return QStringLiteral("reads");
    return destructive ? QStringLiteral("deletes, with backup") : QStringLiteral("writes");
}

// Finds the switch by the tool's exact name, or gives null when no tool on the tab has it.
Toggle* ToolSettings::toolSwitch(const std::string& name) const
{
    for (const auto& [toolName, toggle] : switches_) {
        if (toolName == name)
            return toggle;
    }
    return nullptr;
}

std::vector<Toggle*> ToolSettings::switches() const
{
    std::vector<Toggle*> all;
    for (const auto& entry : switches_)
        all.push_back(entry.second);
    return all;
}

QStringList ToolSettings::groupHeadings() const
{
    return headings_;
}

void ToolSettings::refresh()
{
    const auto& server = model_.mcp();
    for (const auto& [name, toggle] : switches_) {
        // setChecked would otherwise fire toggled and send the state just read back to the server
        // as a new change.
        const QSignalBlocker block(toggle);
        toggle->setChecked(server.isToolEnabled(name));
    }
    // Depends on the server's set and not on the switches, so the button is also offered when the
    // set holds just names that no tool bears, and can clear them.
    turnAllOnRow_->setVisible(!server.disabledTools().empty());
}

} // namespace vellory::app
