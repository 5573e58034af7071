#pragma once

#include "model/time/Instant.h"

#include <QSize>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellory::app {
class AppModel;
class VelloryApp;
} // namespace vellory::app

namespace vellory::shot {

// What a view of the table shows: a window of the application, or a widget made for the shot; and
// a window-modal dialog of it (an alert, a sheet), drawn over it near the top.
struct Shot {
    QWidget* widget = nullptr;
    std::unique_ptr<QWidget> owned {};
    QWidget* overlay = nullptr;
    // Where the overlay's top left goes once the view is laid out (a menu beside its row); centred
    // near the top when none.
    std::function<QPoint()> overlayAt {};
    // Work the view starts on its own (a refresh) that must end before it is drawn, so that a slow
    // run draws what a fast one does.
    std::function<bool()> settled {};
};

// One row of the table: the name on the command line, the size of the picture unless --size
// says otherwise, and how to bring the view up in the running application.
struct ShotView {
    const char* name;
    QSize size;
    std::function<Shot(app::VelloryApp& app)> show;
    // Changes the library folder before the application opens it, when the view needs that.
    std::function<void(const std::filesystem::path& library)> prepare {};
};

// The run's "now", for every clock a view reads: today's day, what relative dates ("3 minutes ago")
// are measured against, and the dates of what a view adds.
Instant fixedNow();

// Every view, in the order --list gives them. Each window issue adds its rows.
const std::vector<ShotView>& shotViews();

// The editor's views: a section's page (at the editor size 20 too), a block of every kind, the
// skeleton of a section being opened.
Shot editorRows(app::VelloryApp& app);
Shot editorRowsAtSize20(app::VelloryApp& app);
Shot editorKinds(app::VelloryApp& app);
Shot editorSkeleton(app::VelloryApp& app);
// The Night Ferry's sections on their pages: "The Last Crossing" at each editor width, the empty
// "Far Shore", and "Part One" with the grid of its chapters and in read mode.
Shot sectionPage(app::VelloryApp& app);
Shot sectionPageNarrow(app::VelloryApp& app);
Shot sectionPageWide(app::VelloryApp& app);
Shot sectionPageFull(app::VelloryApp& app);
Shot sectionEmpty(app::VelloryApp& app);
Shot sectionGrid(app::VelloryApp& app);
Shot sectionRead(app::VelloryApp& app);
// The review cards under "She counted the passengers twice." (its suggestion, its comment and a
// resolved one) and an open comment composer; the block menu of that block, the assistant ready.
Shot editorCards(app::VelloryApp& app);
Shot blockMenu(app::VelloryApp& app);
// A suggestion that replaces two words with two others, on the page of a section of its own.
Shot suggestionTwoWords(app::VelloryApp& app);
// An illustration with its brief and picture, the assistant ready; one without a picture; one whose
// picture file has gone.
Shot illustration(app::VelloryApp& app);
Shot illustrationEmpty(app::VelloryApp& app);
Shot illustrationMissing(app::VelloryApp& app);
// The header of "The Last Crossing" with a word target, its word-target alert open.
Shot sectionWordTarget(app::VelloryApp& app);
// The window on "The Last Crossing" with a resolved comment and the word target given: its header's
// row of controls, on one line in a window of 1200 × 760, its controls wrapping whole onto more
// lines in one of 1000 × 600.
Shot sectionHeaderInWindow(app::VelloryApp& app, std::optional<std::int64_t> wordTarget);
// Adds a resolved comment to "She counted the passengers twice." of "The Last Crossing".
void addResolvedComment(app::AppModel& model);

// The settings window's tabs, the MCP popover over three clients, and a newer version offered.
// configureUpdates prepares a build that checks for updates; the fix…Port functions give the MCP
// views ports of their own, so that their pictures are the same on every run.
void configureUpdates(const std::filesystem::path& library);
void fixMCPPort(const std::filesystem::path& library);
void fixPopoverPort(const std::filesystem::path& library);
Shot settingsGeneral(app::VelloryApp& app);
Shot settingsMCP(app::VelloryApp& app);
Shot settingsTools(app::VelloryApp& app);
Shot settingsPrivacy(app::VelloryApp& app);
Shot mcpPopover(app::VelloryApp& app);
Shot updateAvailable(app::VelloryApp& app);

// The parts of the project pages: a page with a details row and its row menu, a box field, plain
// and dashed chips wrapping, a custom trim and unlinked margins.
Shot pageParts(app::VelloryApp& app);
// The Night Ferry's character with attributes and relations, and its plotline with beats in sections.
Shot entryCharacter(app::VelloryApp& app);
Shot entryPlotline(app::VelloryApp& app);
// The strip of entry links of The Night Ferry's chapter: linked entries, the link menu and names
// the text holds without a link.
Shot sectionLinks(app::VelloryApp& app);
// The images box of the Night Ferry's character: three pictures with captions, one file missing.
Shot entryImages(app::VelloryApp& app);
// The progress box with a target, a deadline and a day that cut more than it wrote; and with
// neither target nor deadline.
Shot progress(app::VelloryApp& app);
Shot progressEmpty(app::VelloryApp& app);
// The book panel of a picture book of pages and spreads; the layout menu of a page with a layout
// of its own, open.
Shot bookPanel(app::VelloryApp& app);
Shot overview(app::VelloryApp& app);
Shot overviewNew(app::VelloryApp& app);
Shot layoutMenu(app::VelloryApp& app);

// Part One of the Night Ferry in read mode, an illustration with its picture added to its first
// chapter.
Shot readingPart(app::VelloryApp& app);

// The export sheet: a PDF of the open chapter, which has a pending suggestion; Markdown of the
// whole project; a PDF on sheets with its plan previewed; and the report after an export whose
// spread had too much text for its page.
Shot exportSheetPDF(app::VelloryApp& app);
Shot exportSheetMarkdown(app::VelloryApp& app);
Shot exportSheetSheets(app::VelloryApp& app);
Shot exportSheetOverflow(app::VelloryApp& app);
// The PDF and sheets views on a laptop's screen (1366 × 768): the form scrolls between the title
// and the buttons (the sheets' form scrolled to its end), the sheet where it opens.
Shot exportSheetPDFOnLaptop(app::VelloryApp& app);
Shot exportSheetSheetsOnLaptop(app::VelloryApp& app);

// The inspector over the Night Ferry: its Review tab; its Activity tab with reads, edits, a
// failure and calls on another project.
Shot inspectorReview(app::VelloryApp& app);
Shot inspectorActivity(app::VelloryApp& app);

// The assistant's screens, its account loaded (12,500 credits, a plan) unless signed out: the
// inspector's panel with receipts, the settings pane signed out and signed in, the art-direction
// box with a style the catalog no longer offers, a section's assistant menu, open, and the section's
// page with the menu among the header's controls.
Shot assistantPanel(app::VelloryApp& app);
Shot assistantPaneSignedOut(app::VelloryApp& app);
Shot assistantPaneSignedIn(app::VelloryApp& app);
Shot artDirection(app::VelloryApp& app);
Shot sectionAssistantMenu(app::VelloryApp& app);
Shot sectionHeaderWithAssistant(app::VelloryApp& app);

// The shared views, the palette, the section-art styles, the faces and the symbols on one page.
std::unique_ptr<QWidget> makeGallery();

} // namespace vellory::shot
