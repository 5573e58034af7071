/*
 * Pins the wording of the privacy page. It builds the page without a window, gathers each row's
 * title and detail in order and compares the whole list with the expected text. A second pass goes
 * over the labels inside the page to check how they treat their text and that the two headings are
 * there. A change of wording or row order therefore has to be made here too.
 */
#include "settings/PrivacySettings.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace vellory::app;

TEST(PrivacySettings, statesWhatLeavesThisComputerWordForWord)
{
    PrivacySettings privacy;
    // Pairs tie each title to its detail and the vector keeps the order, so a swapped, missing or
    // additional row fails just as a changed word does.
    std::vector<std::pair<std::string, std::string>> shown;
    for (auto* row : privacy.rows())
        shown.emplace_back(row->title().toStdString(), row->detail().toStdString());
    const std::vector<std::pair<std::string, std::string>> expected {
        {"Your projects stay here",
            "Projects, pictures and backups are files in your Library folder. There is no sync and no "
            "analytics. An "
            "account is needed only for the optional assistant."},
        {"The assistant sends text to Vellory",
            "Only when you run an assistant action or generate a picture, and only if you have signed in. It "
            "sends "
            "that block, some of the text around it, the section and project titles and synopses, the "
            "project\u2019s style guide and the story-bible entries named there or linked to the section to "
            "the "
            "Vellory service, which passes them to the model that does the work. For a picture, the first "
            "picture "
            "of each linked entry the brief names (a character sheet, a map) goes too, scaled down. Author "
            "notes "
            "are not sent as context; an action you run on a note sends that note. The service keeps the "
            "answer "
            "for 15 minutes, so a repeated request is not charged twice, then deletes it; it keeps no other "
            "text."},
        {"Your account and payments",
            "Your account holds your email, your credit balance and which computers are signed in. Credits "
            "are "
            "bought on the account page in your browser and paid through Stripe; Vellory never sees your "
            "card."},
        {"MCP clients send text to their own model",
            "Claude Code, Claude Desktop and other connected clients read through the MCP server on this "
            "computer. "
            "What they read goes to the model that client uses, under that client\u2019s terms. Turn the "
            "server off "
            "in the MCP tab to stop this."},
        {"Export writes where you choose", "Exported files go only to the folder you pick."},
        {"Update checks",
            "When updates are on, Vellory asks its update server for the newest version. The request carries "
            "the "
            "app's version and nothing about your projects. Turn automatic checks off in General."},
        {"Vellory account key",
            "Made when you sign in, kept in the keyring and sent only to the Vellory service. Signing out "
            "revokes "
            "it."},
        {"MCP token",
            "Kept in preferences. It guards a port that only this computer can reach, and only clients you "
            "gave it "
            "can connect."},
    };
    EXPECT_EQ(shown, expected);

    // The search is recursive, so labels nested inside the rows are found as well.
    QStringList texts;
    for (auto* label : privacy.findChildren<QLabel*>()) {
        // A QLabel guesses between plain and rich text unless told otherwise, so a label added
        // without an explicit format fails here.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        texts << label->text();
    }
    // The headings are not among the rows compared above, so they are looked up by their full
    // text.
    EXPECT_TRUE(texts.contains(QStringLiteral("What leaves this computer")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Secrets")));
}
