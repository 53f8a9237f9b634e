/*
 * Tests how a filing's attachments are brought in, described, restricted, removed and opened, with
 * a scripted prompter in the user's place. The fixture takes the keys of the filing's first two
 * attachments, letter and marked. Tests queue picks and answers beforehand, then compare the
 * stored rows and the titles of the messages shown.
 */
#include "filing/attachments.h"

#include <QScopeGuard>

#include "platform/os/files.h"
#include "support/shared_tariff.h"

namespace zq {

class Attachments : public SharedTariff {
protected:
    // Reads the database anew on each call, so a check sees what was stored; a position past the
    // end throws.
    ListedAttachment Item(size_t position) { return ListAttachments(Database(), filing).at(position); }
    QByteArray Content(AttachmentKey item) {
        return Database()
            .Get(AttachmentRow::kTable, "inc_rawdata", Where("file_id = ?", item.file_id))
            .ToBytes();
    }
    // Writes the same file each time, so a second call replaces the content on disk before it is
    // picked.
    bool Attach(AttachmentKey item, const QByteArray& content) {
        WriteFile(folder.Path("Letter.PDF"), content);
        prompter.WillPick(folder.Path("Letter.PDF"));
        return AttachFile(mine, item);
    }

    // Must stay above the two keys: members are initialised in the order of declaration, and Item
    // uses the filing.
    const FilingKey filing{tariff, 1};
    const AttachmentKey letter = Item(0).Key();
    const AttachmentKey marked = Item(1).Key();
};

TEST_F(Attachments, AFileIsStoredWholeUnlessItIsBlankOrUnreadable) {
    // The length is given because the first byte is zero, where a plain C string would end.
    const QByteArray binary("\0\xff\r\n", 4);
    ASSERT_TRUE(Attach(letter, binary));

    // Two refusals follow, a file of nothing but white space and one that was never written; the
    // first file must survive both.
    EXPECT_FALSE(Attach(letter, " \t\r\n"));
    prompter.WillPick(folder.Path("gone.pdf"));
    EXPECT_FALSE(AttachFile(mine, letter));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Cannot Bring in File Data", "Cannot Bring in File Data"));
    EXPECT_EQ(Content(letter), binary);
    EXPECT_EQ(Item(0).inc_filename, "Letter.PDF");

    prompter.WillAnswer(Answer::Yes);
    ASSERT_TRUE(RemoveAttachedFile(mine, letter));
    EXPECT_TRUE(Content(letter).isEmpty() && Item(0).inc_fullfilename.isEmpty() &&
                Item(0).inc_time_loaded.isNull());
}

TEST_F(Attachments, WhatTheFilingTypeDefinesIsNotTheUsersToChange) {
    const AttachmentKey own = AppendAttachment(mine, filing, "Map", "X").value();
    prompter.WillAnswer(Answer::Yes);

    EXPECT_FALSE(RemoveAttachment(mine, marked));
    EXPECT_FALSE(DescribeAttachment(mine, marked, "Mine now", "P"));
    EXPECT_FALSE(SetAttachmentAccess(mine, letter, "M"));
    EXPECT_FALSE(AttachWaiverRequest(mine, letter));
    EXPECT_TRUE(AttachWaiverRequest(mine, marked));
    EXPECT_TRUE(SetAllAttachmentAccess(mine, filing, "M"));
    // Comes after the change to all, so "B" replaces the "M" that this item has just received. The
    // letter keeps Public through both, and its "!" marks the access as forced.
    EXPECT_TRUE(DescribeAttachment(mine, own, " System map ", "B"));

    QStringList shown;
    for (const ListedAttachment& item : ListAttachments(Database(), filing)) {
        shown << QStringList{item.inc_filename, item.inc_comment, item.text_priv_cat}.join('|') +
                     (item.accessForced ? "!" : "");
    }
    EXPECT_THAT(shown,
                ElementsAre("|Transmittal Letter|Public!", "Waiver_Request.txt|Marked Tariff|Privileged",
                            "|System map|Public Non-Internet"));

    prompter.WillAnswer(Answer::Yes);
    EXPECT_TRUE(RemoveAttachment(mine, own));
    // The question before a removal must offer No as its default.
    EXPECT_EQ(prompter.lastPreset, Answer::No);
    EXPECT_THAT(ListAttachments(Database(), filing), SizeIs(2));
}

TEST_F(Attachments, NothingChangesUnderALockOrOnceTheFilingIsSent) {
    {
        // One locked attachment is enough to refuse the change to all. The lock ends with the
        // block, so the later refusals come from the filing's status.
        const Lock held = ColleagueLocks(Item(1));
        EXPECT_FALSE(SetAllAttachmentAccess(mine, filing, "P"));
    }
    Set(FilingRow::kTable, Of(filing), {{"revision_status", StatusCode::BaselinePending}});
    EXPECT_FALSE(Attach(marked, "late"));
    EXPECT_FALSE(AppendAttachment(mine, filing, "Late", ""));

    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Revision in Use", "Cannot Edit Revision", "Cannot Edit Revision"));
    // Joined, the two are empty only if both are: neither the access nor the late file got
    // through.
    EXPECT_EQ(Item(1).priv_cat + Item(1).inc_filename, "");
}

TEST_F(Attachments, AStoredNameCannotLeadOutOfTheTemporaryFolder) {
    ASSERT_TRUE(Attach(letter, "signed"));
    // Gives both attachments the name, though only the letter has content.
    Set(AttachmentRow::kTable, Of(filing), {{"inc_filename", "..\\../stray.pdf"}});
    // The environment belongs to the whole process, so later tests would inherit the changed path.
    const auto restore = qScopeGuard([path = qgetenv("PATH")] { qputenv("PATH", path); });
    qputenv("PATH", qUtf8Printable(folder.Make("no viewers")));

    OpenAttachedFile(mine, marked);
    OpenAttachedFile(mine, letter);

    // The folders in the stored name are dropped, and the file lands directly in the temporary
    // folder.
    EXPECT_EQ(ReadFile(mine.app.Path("temp") + "/stray.pdf"), "signed");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Unable to Load File"));
}

}  // namespace zq
