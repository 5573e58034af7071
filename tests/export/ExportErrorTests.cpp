/*
 * Pins the sentences that export errors show and the way that two errors compare.
 */
#include "export/ExportError.h"

#include <gtest/gtest.h>

using vellory::ExportError;
using vellory::ExportFormat;

TEST(ExportError, messagesAreTheSentencesShownToTheAuthor)
{
    EXPECT_EQ(ExportError::noSuchSection("sec_abcdefgh").message(),
        "The section to export (sec_abcdefgh) is not in this project.");
    EXPECT_EQ(ExportError::failed(ExportFormat::pdf).message(), "The PDF file could not be written.");
    EXPECT_EQ(
        ExportError::failed(ExportFormat::docx).message(), "The Word (.docx) file could not be written.");
    EXPECT_EQ(ExportError::cannotImpose("Use sewn signatures.").message(), "Use sewn signatures.");
    // what() must give the same sentence as message(); it is a C string, so its text is compared
    // and not its address.
    EXPECT_STREQ(ExportError::failed(ExportFormat::epub).what(), "The EPUB file could not be written.");
}

TEST(ExportError, comparesByCaseAndPayload)
{
    EXPECT_EQ(ExportError::failed(ExportFormat::html), ExportError::failed(ExportFormat::html));
    EXPECT_NE(ExportError::failed(ExportFormat::html), ExportError::failed(ExportFormat::epub));
    EXPECT_NE(ExportError::noSuchSection("sec_a"), ExportError::noSuchSection("sec_b"));
    // Both errors read exactly the same when shown, so they can differ only if the kind of error
    // is compared as well as the text.
    EXPECT_NE(ExportError::cannotImpose("The section to export (x) is not in this project."),
        ExportError::noSuchSection("x"));
}
