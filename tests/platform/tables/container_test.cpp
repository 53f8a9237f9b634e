#include "platform/tables/container.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QRegularExpression>

#include <cmath>
#include <csignal>
#include <limits>
#include <random>
#include <thread>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/tables/copying.h"
#include "platform/tables/lock_file.h"
#include "support/child_process.h"
#include "support/faults.h"
#include "support/testing.h"

namespace zq {
namespace {

constexpr auto kNotes = "NOTES";
constexpr auto kSchema =
    "CREATE TABLE NOTES (deleted LOGICAL DEFAULT 0, id INTEGER DEFAULT 0, title TEXT DEFAULT '', "
    "due DATE DEFAULT '', sent DATETIME, done LOGICAL DEFAULT 0, body BLOB)";

struct Note : Row {
    static constexpr auto kTable = kNotes;

    int id = 0;
    QString title;
    QDate due;
    QDateTime sent;
    bool done = false;
    QByteArray body;

    ZQ_FIELDS(id, title, due, sent, done, body);
};

/// The notes' schema with a text index over their titles, split by `tokenizer`, that keeps `detail`.
QString WithTextIndex(const QString& tokenizer = "trigram", const QString& detail = "column") {
    return QString(kSchema) +
           "; CREATE VIRTUAL TABLE NOTES_text USING fts5(title, content='NOTES', tokenize='" + tokenizer +
           "', detail='" + detail + "', columnsize=0)";
}

class SharedContainer : public testing::Test {
protected:
    SharedContainer() {
        EXPECT_TRUE(mine.Transact([&] {
            for (int id = 1; id <= 3; ++id) {
                mine.Insert(Note{.id = id, .title = QString("note %1").arg(id)});
            }
        }));
    }

    static bool Retitle(Container& container, const Where& where, const QString& title) {
        return container.Transact([&] { container.Update(kNotes, where, {{"title", title}}); });
    }

    QStringList Titles() {
        QStringList titles;
        theirs.ForEach<Note>({}, [&](const Note& note) { titles << note.title; });
        return titles;
    }

    ScratchFolder folder;
    FakeClock clock;
    const QString path = Container::Create(folder.Path("NOTES.DBC"), clock, kSchema).Path();
    Container mine = Container::Open(path, clock);
    Container theirs = Container::Open(path, clock);
};

TEST_F(SharedContainer, EveryKindOfValueComesBackAsItWasStored) {
    const Note note{.id = 9,
                    .title = "it's 5 € ?",
                    .due = Day("2026-01-31"),
                    .sent = clock.Now(),
                    .done = true,
                    .body = QByteArray("\0\xFF\x01", 3)};
    ASSERT_TRUE(mine.Transact([&] { mine.Insert(note); }));

    EXPECT_EQ(ToRecord(*theirs.First<Note>(Where("title = ?", note.title))), ToRecord(note));
    EXPECT_EQ(theirs.Count(kNotes, Where("due = ''")), 3);
    EXPECT_EQ(theirs.Count(kNotes, Where("due > ?", Day("2026-01-30"))), 1);
    EXPECT_THAT(theirs.RecNos(kNotes, Where::In("id", std::vector{9, 1}).OrderBy("id DESC")),
                ElementsAre(4, 1));
}

TEST(StoredTimes, OneThatTheLocalClockSkippedIsStillATime) {
    const auto inNewYork = [] {
        qputenv("TZ", "EST5EDT,M3.2.0,M11.1.0");
        const QDateTime skipped = Value("2026-03-08 02:30:00").ToDateTime();
        _exit(Value(skipped).ToText() == "2026-03-08 03:00:00" ? 0 : 1);
    };
    EXPECT_EXIT(inNewYork(), testing::ExitedWithCode(0), "");
}

TEST(StoredNumbers, AreNeverCutToFitAndFitExactlyOrNotAtAll) {
    const struct {
        Value stored;
        std::optional<int> asInt;
        std::optional<qint64> asInt64;
    } cases[] = {
        {qint64{7}, 7, 7},
        {qint64{1} << 32, std::nullopt, qint64{1} << 32},
        {(qint64{1} << 32) + 2, std::nullopt, (qint64{1} << 32) + 2},
        {qint64{-1} << 31, std::numeric_limits<int>::min(), qint64{-1} << 31},
        {3.0, 3, 3},
        {2.5, std::nullopt, std::nullopt},
        {1e30, std::nullopt, std::nullopt},
        {std::nan(""), std::nullopt, std::nullopt},
        {"4294967298", std::nullopt, qint64{4294967298}},
        {Value(), 0, 0},
    };
    for (const auto& [stored, asInt, asInt64] : cases) {
        SCOPED_TRACE(stored.ToText().toStdString());
        EXPECT_EQ(stored.Exactly<int>(), asInt);
        EXPECT_EQ(stored.Exactly<qint64>(), asInt64);
        if (asInt) {
            EXPECT_EQ(stored.ToInt(), *asInt);
        } else {
            EXPECT_EQ(FaultOf([&] { (void)stored.ToInt(); }), ErrorNumber::BadFormat);
        }
        if (!asInt64) {
            EXPECT_EQ(FaultOf([&] { (void)stored.ToInt64(); }), ErrorNumber::BadFormat);
        }
    }
}

TEST_F(SharedContainer, ARowWithANumberItsMemberCannotHoldIsDamagedAndNeverCut) {
    ASSERT_TRUE(mine.Transact([&] {
        mine.Update(kNotes, Where("id = 2"), {{"id", (qint64{1} << 32) + 2}});
    }));
    mine.Snapshot(folder.Path("package"));
    Container package = Container::OpenPackage(folder.Path("package"), clock);

    for (Container* container : {&theirs, &package}) {
        SCOPED_TRACE(container->Path().toStdString());
        try {
            (void)container->Select<Note>();
            ADD_FAILURE() << "the row was read";
        } catch (const Error& error) {
            EXPECT_EQ(error.kind, container->FaultKind());
            EXPECT_EQ(error.table, kNotes);
            EXPECT_THAT(error.Text(), HasText("4294967298"));
        }
        EXPECT_EQ(container->First<Note>(Where("id = 1"))->id, 1);  // the others read as they are
    }
}

/// A note whose reading breaks one of the program's own rules.
struct MisreadNote : Note {
    void ReadFields(std::span<const Value>&) {
        throw Error(ErrorKind::Program, ErrorNumber::Internal, "a rule of the program was broken");
    }
};

TEST_F(SharedContainer, AProgramErrorInReadingARowStaysAProgramError) {
    try {
        (void)theirs.Select<MisreadNote>();
        ADD_FAILURE() << "the row was read";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind, ErrorKind::Program);
        EXPECT_EQ(error.number, ErrorNumber::Internal);
    }
}

TEST_F(SharedContainer, ACommitOutlivesAPowerCutWithTheFolderSynced) {
    constexpr int kExtra = 3;  // syncs the folder once the rollback journal is deleted

    EXPECT_EQ(mine.Query("PRAGMA main.synchronous").at(0).at(0).ToInt(), kExtra);
    EXPECT_EQ(mine.Query("PRAGMA main.journal_mode").at(0).at(0).ToText(), "delete");
}

TEST_F(SharedContainer, ADeletedRowIsHiddenEvenFromHandWrittenSqlAndKeepsItsNumber) {
    ASSERT_TRUE(mine.Transact([&] { return mine.Delete(kNotes, Where("id = 3")) == 1; }));

    EXPECT_EQ(theirs.Max(kNotes, "id"), 2);
    EXPECT_EQ(theirs.Query("SELECT count(*) FROM NOTES a JOIN notes b")[0][0].ToInt(), 4);
    EXPECT_TRUE(mine.Transact([&] { return mine.Insert(Note{}) == 4; }));
}

TEST_F(SharedContainer, AnActionHappensWholeOrNotAtAll) {
    EXPECT_FALSE(mine.Transact([&] { return !Retitle(mine, {}, "declined"); }));
    EXPECT_THROW((void)mine.Transact([&] {
        mine.Delete(kNotes, {});
        mine.Update(kNotes, {}, {{"no_such_field", 1}});
    }),
                 Error);
    EXPECT_TRUE(mine.Transact([&] {
        EXPECT_FALSE(mine.Transact([&] { return mine.Delete(kNotes, {}) == 0; }));
        return Retitle(mine, AtRow(1), "kept");
    }));
    EXPECT_EQ(FaultOf([&] { mine.Insert(Note{}); }), ErrorNumber::Internal);

    EXPECT_THAT(Titles(), ElementsAre("kept", "note 2", "note 3"));
}

// The journal of a large action is written in few calls, and a disk that runs full while it is written must
// leave the rows as they were, in the file and in the memory of the desktop that tried.
TEST_F(SharedContainer, AnActionOfManyPagesIsKeptOrUndoneWhole) {
    const auto bodies = [](char letter) { return QByteArray(3000, letter); };
    const auto fill = [&](char letter) {
        return mine.Transact([&] { mine.Update(kNotes, {}, {{"body", bodies(letter)}}); });
    };
    ASSERT_TRUE(mine.Transact([&] {
        for (int id = 4; id <= 300; ++id) {
            mine.Insert(Note{.id = id});
        }
    }));
    ASSERT_TRUE(fill('a'));
    ASSERT_TRUE(fill('b'));
    {
        const FullDisk full(0);
        EXPECT_THAT(FaultOf([&] { std::ignore = fill('c'); }),
                    testing::AnyOf(ErrorNumber::DiskFull, ErrorNumber::CannotWrite));
    }

    for (Container* desktop : {&mine, &theirs}) {
        const auto notes = desktop->Select<Note>();
        ASSERT_THAT(notes, SizeIs(300));
        EXPECT_TRUE(std::ranges::all_of(notes, [&](const Note& note) { return note.body == bodies('b'); }));
        EXPECT_TRUE(desktop->IsSound());
    }
}

// The journal's writes may go to the disk at a call on another database, as when an export reads the
// container while it writes its own file. Should the disk then be full, only the export fails.
TEST_F(SharedContainer, AJournalThatCannotBeWrittenFailsOnlyItsOwnDatabase) {
    const QString exportPath = Container::Create(folder.Path("EXPORT.DBC"), clock, kSchema).Path();
    Container exported = Container::Open(exportPath, clock);
    const auto bodies = [](char letter) { return QByteArray(3000, letter); };
    ASSERT_TRUE(exported.Transact([&] {
        for (int id = 1; id <= 20; ++id) {
            exported.Insert(Note{.id = id, .body = bodies('a')});
        }
    }));
    std::optional<int> read;
    {
        const FullDisk full(0);
        EXPECT_THAT(FaultOf([&] {
                        std::ignore = exported.Transact([&] {
                            exported.Update(kNotes, {}, {{"body", bodies('b')}});
                            read = mine.Count(kNotes);
                        });
                    }),
                    testing::AnyOf(ErrorNumber::DiskFull, ErrorNumber::CannotWrite));
    }

    EXPECT_EQ(read, 3);
    EXPECT_TRUE(Retitle(theirs, AtRow(1), "theirs"));
    Container reopened = Container::Open(exportPath, clock);
    for (Container* copy : {&exported, &reopened}) {
        const auto notes = copy->Select<Note>();
        ASSERT_THAT(notes, SizeIs(20));
        EXPECT_TRUE(std::ranges::all_of(notes, [&](const Note& note) { return note.body == bodies('a'); }));
        EXPECT_TRUE(copy->IsSound());
    }
}

// The database's new pages, which stand together at the end of the file, are written in few calls: at the
// commit, or while the action still runs when they are more than the memory of the desktop holds, and then
// perhaps at a call on another database, as when an export reads one container while it writes another. A
// disk that runs full as they go to it must fail the action, however late the failure shows, and leave the
// rows as they were; the other database reads on.
TEST_F(SharedContainer, AnActionWhoseNewPagesCannotBeWrittenFailsAndLeavesTheRowsAsTheyWere) {
    const auto bodies = [](char letter) { return QByteArray(3000, letter); };
    ASSERT_TRUE(mine.Transact([&] {
        for (int id = 4; id <= 200; ++id) {
            mine.Insert(Note{.id = id, .body = bodies('a')});
        }
    }));
    Container other =
        Container::Open(Container::Create(folder.Path("OTHER.DBC"), clock, kSchema).Path(), clock);
    const qint64 size = QFileInfo(path).size();
    for (const int cachePages : {2000, 8}) {
        SCOPED_TRACE(cachePages);
        std::ignore = mine.Query(qUtf8Printable(QString("PRAGMA main.cache_size = %1").arg(cachePages)));
        {
            const FullDisk full(size);
            EXPECT_THAT(FaultOf([&] {
                            std::ignore = mine.Transact([&] {
                                for (int id = 201; id <= 220; ++id) {
                                    mine.Update(kNotes, Where("id = ?", id - 196), {{"title", "changed"}});
                                    mine.Insert(Note{.id = id, .body = QByteArray(60'000, 'b')});
                                    EXPECT_EQ(other.Count(kNotes), 0);
                                }
                            });
                        }),
                        testing::AnyOf(ErrorNumber::DiskFull, ErrorNumber::CannotWrite));
        }

        for (Container* desktop : {&mine, &theirs}) {
            const auto notes = desktop->Select<Note>();
            ASSERT_THAT(notes, SizeIs(200));
            EXPECT_TRUE(
                std::ranges::none_of(notes, [](const Note& note) { return note.title == "changed"; }));
            EXPECT_TRUE(desktop->IsSound());
        }
    }
    EXPECT_TRUE(Retitle(mine, AtRow(1), "written"));
}

TEST_F(SharedContainer, CountsEachReadTransactionOnceAndNoWrite) {
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a count", [&] { std::ignore = mine.Count(kNotes); }},
        {"reads made consistent",
         [&] { mine.ReadConsistently([&] { std::ignore = mine.Count(kNotes) + mine.Max(kNotes, "id"); }); }},
        {"a held read",
         [&] {
             Container::HeldRead held(mine);
             std::ignore = mine.Select<Note>();
             std::ignore = mine.Exists(kNotes, Where("id = 2"));
         }},
    };
    for (const auto& [name, step] : steps) {
        const qint64 before = mine.ReadTransactions();
        step();
        EXPECT_EQ(mine.ReadTransactions() - before, 1) << name;
    }
    const qint64 beforeWrite = mine.ReadTransactions();
    EXPECT_TRUE(Retitle(mine, AtRow(1), "written"));
    EXPECT_EQ(mine.ReadTransactions(), beforeWrite);
}

TEST_F(SharedContainer, ALockedRowRefusesTheWholeActionAfterTwoSeconds) {
    const auto editing = theirs.LockRow(kNotes, 2);
    const QDateTime start = clock.Now();

    EXPECT_FALSE(mine.Transact([&] {
        mine.Delete(kNotes, AtRow(1));
        (void)Retitle(mine, AtRow(2), "mine");
    }));

    EXPECT_EQ(start.secsTo(clock.Now()), 2);
    EXPECT_TRUE(Retitle(theirs, Where("id < 3"), "theirs"));
    EXPECT_THAT(Titles(), ElementsAre("theirs", "theirs", "note 3"));
}

/// A share so slow that each try at a lock takes 300 ms, which pass between one wait and the next.
class SlowShare final : public Clock {
public:
    static constexpr int kTry = 300;

    [[nodiscard]] QDateTime Now() const override { return now.addMSecs(-now.time().msec()); }
    [[nodiscard]] QDateTime Exact() const override { return now; }
    void Wait(std::chrono::milliseconds time) override { now = now.addMSecs(time.count() + kTry); }

    QDateTime now{QDate(2026, 3, 9), QTime(14, 5)};
};

TEST_F(SharedContainer, ARefusedLockIsRetriedForTwoSecondsOfTheClockHoweverLongEachTryTakes) {
    const auto editing = theirs.LockRow(kNotes, 2);
    SlowShare share;
    const auto desktop = std::make_shared<LockFile>(path, share);
    const std::vector<RecNo> rows = {1, 2, 3};
    const std::pair<const char*, std::function<bool()>> attempts[] = {
        {"lock set", [&] { return desktop->LockRows(kNotes, rows).has_value(); }},
        {"test of rows", [&] { return desktop->AreFree(kNotes, [&] { return rows; }); }},
    };
    for (const auto& [what, attempt] : attempts) {
        SCOPED_TRACE(what);
        const QDateTime start = share.now;
        EXPECT_FALSE(attempt());
        const qint64 spent = start.msecsTo(share.now);
        EXPECT_GE(spent, 2000);
        EXPECT_LE(spent, 2000 + 2 * (SlowShare::kTry + 20));
    }
}

// The test asks the system about the span of the runs and then only about the parts where a colleague's lock
// lies between them, so any lock may be the one the system names first.
TEST_F(SharedContainer, RowsAreFreeUnlessAColleagueHoldsOneOfThemWhateverHeHoldsBetweenThem) {
    const auto desktop = std::make_shared<LockFile>(path, clock);
    const std::vector<RecNo> wanted = {9, 1, 2, 5, 6, 12};
    const struct {
        std::vector<std::vector<RecNo>> held;  ///< Each set by a colleague of its own.
        bool free;
    } cases[] = {
        {{}, true},
        {{{3, 4}, {7}, {10, 11}, {13, 14}}, true},
        {{{0}}, true},
        {{{3}, {7, 8}, {10}, {6}}, false},
        {{{6}, {3}, {7, 8}, {10}}, false},
        {{{4, 5}}, false},
        {{{11, 12, 13}}, false},
        {{{1}}, false},
        {{{3}, {4}, {7}, {8}, {10}, {11}, {9}}, false},
    };
    for (const auto& [held, free] : cases) {
        SCOPED_TRACE(testing::PrintToString(held));
        std::vector<Lock> locks;
        for (const auto& rows : held) {
            const auto colleague = std::make_shared<LockFile>(path, clock);
            locks.push_back(colleague->LockRows(kNotes, rows).value());
        }
        EXPECT_EQ(desktop->AreFree(kNotes, [&] { return wanted; }), free);
    }
}

TEST_F(SharedContainer, AHeldRowOutlastsTheOtherLocksOfItsDesktop) {
    const auto editing = mine.LockRow(kNotes, 2);
    EXPECT_TRUE(mine.LockRows(kNotes, mine.RecNos(kNotes)));
    {
        const auto whole = mine.LockTable("notes");
        EXPECT_FALSE(theirs.Transact([&] { theirs.Insert(Note{}); }));
    }

    EXPECT_FALSE(theirs.LockRow(kNotes, 2));
    EXPECT_FALSE(theirs.LockTable(kNotes));
    EXPECT_TRUE(theirs.LockRows(kNotes, std::vector<RecNo>{1, 3}));
}

TEST_F(SharedContainer, ALockSetIsTakenInRunsAndAColleagueOnAnyOfItsRowsRefusesItWhole) {
    ASSERT_TRUE(mine.Transact([&] {
        for (int id = 4; id <= 10; ++id) {
            mine.Insert(Note{.id = id});
        }
    }));
    const auto editing = theirs.LockRow(kNotes, 6);
    const auto myEditor = mine.LockRow(kNotes, 2);

    EXPECT_FALSE(mine.LockRows(kNotes, std::vector<RecNo>{9, 1, 2, 3, 5, 6, 7}));
    EXPECT_TRUE(theirs.LockRows(kNotes, std::vector<RecNo>{1, 3, 5, 7, 9}));

    std::optional set = mine.LockRows(kNotes, std::vector<RecNo>{2, 4, 8, 10, 2});
    ASSERT_TRUE(set);
    for (const RecNo row : {2, 4, 8, 10}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(theirs.LockRow(kNotes, row));
    }
    set.reset();
    EXPECT_FALSE(theirs.LockRow(kNotes, 2));  // still in my editor
    EXPECT_TRUE(theirs.LockRows(kNotes, std::vector<RecNo>{4, 8, 10}));
}

TEST(TextIndex, FollowsEveryWriteAndOnlyNarrowsWhatIsTested) {
    const ScratchFolder folder;
    FakeClock clock;
    Container notes = Container::Create(folder.Path("NOTES.DBC"), clock, WithTextIndex());
    const auto found = [&](const QString& text) {
        // The index itself would say if it no longer matched its table.
        std::ignore = notes.Query("INSERT INTO main.NOTES_text (NOTES_text) VALUES ('integrity-check')");
        return notes.RecNos(kNotes, notes.TextCandidates(kNotes, {"title"}, text).value());
    };
    ASSERT_TRUE(notes.Transact([&] {
        for (const char* title : {"Separate rates", "RATE CARD", "nothing", "ratio, late"}) {
            notes.Insert(Note{.title = title});
        }
    }));
    // Its runs of three letters may stand apart in what is found; the caller tests each.
    EXPECT_THAT(found("rate"), ElementsAre(1, 2, 4));
    EXPECT_THAT(found("a t"), IsEmpty());

    ASSERT_TRUE(notes.Transact([&] {
        notes.Update(kNotes, AtRow(3), {{"title", "accurate"}});
        EXPECT_FALSE(notes.Transact([&] { return notes.Update(kNotes, AtRow(1), {{"title", "none"}}) < 0; }));
        notes.Update(kNotes, AtRow(2), {{"title", "card"}, {"done", true}});
        notes.Update(kNotes, AtRow(2), {{"title", "rate card"}});
        notes.Update(kNotes, AtRow(4), {{"done", true}});
    }));
    EXPECT_THAT(found("RATE"), ElementsAre(1, 2, 3, 4));

    ASSERT_TRUE(notes.Transact([&] { notes.Delete(kNotes, AtRow(1)); }));
    EXPECT_THAT(found("rate"), ElementsAre(2, 3, 4));
    ASSERT_TRUE(notes.Transact([&] {
        notes.Empty(kNotes);
        notes.Insert(Note{.title = "moderate"});
    }));
    EXPECT_THAT(found("rate"), ElementsAre(1));

    // A search tests without regard to case as Unicode folds it, where a long s is an s and the Kelvin sign
    // a k.
    ASSERT_TRUE(notes.Transact([&] {
        notes.Insert(Note{.title = QString::fromUtf8("\u017Feparate")});
        notes.Insert(Note{.title = QString::fromUtf8("\u212Aelvin")});
    }));
    EXPECT_THAT(found("SEPARATE"), ElementsAre(2));
    EXPECT_THAT(found("kelvin"), ElementsAre(3));

    for (const auto& [fields, text] :
         {std::pair(QStringList{"title"}, QString("ra")), std::pair(QStringList{"title"}, QString("räte")),
          std::pair(QStringList{"title", "body"}, QString("rate"))}) {
        SCOPED_TRACE(qPrintable(text + " in " + fields.join(", ")));
        EXPECT_FALSE(notes.TextCandidates(kNotes, fields, text));
    }
}

// Over random histories of commits, refusals and undone nested actions, the index stays in step with its
// table, and whatever a search would find in a title is among what the index says may hold it.
// Whether or not it says in which field a run stands.
class TextIndexOfDetail : public testing::TestWithParam<const char*> {};

TEST_P(TextIndexOfDetail, NeverMissesARowThatHoldsTheTextWhateverTheHistory) {
    const auto seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::minstd_rand random(seed);
    const ScratchFolder folder;
    FakeClock clock;
    Container notes =
        Container::Create(folder.Path("NOTES.DBC"), clock, WithTextIndex("trigram", GetParam()));
    // Cases, letters that fold to plain ones or look as if they did, blanks, line breaks, and what the
    // index's own queries are written with.
    const QString letters =
        QString("aArRtTeE kK\u212AsS\u017F\u00E9iI\u0130\u0131\u00DF\n\"*-():^") + QChar(0x2014);
    const auto anyText = [&](int most) {
        QString text;
        for (int length = static_cast<int>(random() % (most + 1)); length > 0; --length) {
            text += random() % 6 == 0 ? QString(random() % 2 ? " AND " : "NEAR(")
                                      : QString(letters[static_cast<qsizetype>(random() % letters.size())]);
        }
        return text;
    };
    const auto anyRow = [&] { return AtRow(static_cast<RecNo>(1 + random() % 12)); };
    const auto change = [&] {
        switch (random() % 5) {
            case 0:
                notes.Insert(Note{.title = anyText(12)});
                break;
            case 1:
                notes.Update(kNotes, anyRow(), {{"title", anyText(12)}});
                break;
            case 2:
                notes.Update(kNotes, anyRow(), {{"done", true}, {"title", anyText(12)}});
                break;
            case 3: {  // the same again, which the index need not learn
                const Where row = anyRow();
                notes.Update(kNotes, row, {{"title", notes.Get(kNotes, "title", row)}});
                break;
            }
            default:
                notes.Delete(kNotes, anyRow());
                break;
        }
    };
    for (int round = 0; round < 40; ++round) {
        std::ignore = notes.Transact([&] {
            for (int step = static_cast<int>(random() % 6); step > 0; --step) {
                if (random() % 4 == 0) {
                    std::ignore = notes.Transact([&] {
                        change();
                        change();
                        return random() % 2 == 0;
                    });
                } else {
                    change();
                }
            }
            return random() % 4 != 0;
        });
        // The index itself would say if it no longer matched its table.
        std::ignore = notes.Query("INSERT INTO main.NOTES_text (NOTES_text) VALUES ('integrity-check')");
        std::vector<Note> all = notes.Select<Note>({});
        for (int search = 0; search < 10; ++search) {
            QString text = anyText(5);
            if (random() % 2 == 0 && !all.empty()) {
                const QString& title = all[random() % all.size()].title;
                const auto from = static_cast<qsizetype>(random() % (title.size() + 1));
                // Of every length around multiples of three, so that the runs asked for end short of the
                // text's end, at it, and one or two letters before it.
                text = title.mid(from, static_cast<qsizetype>(1 + random() % 8));
                text = random() % 2 ? text.toUpper() : text.toLower();
            }
            SCOPED_TRACE(qPrintable("round " + QString::number(round) + ", text [" + text + "]"));
            const QRegularExpression pattern(QRegularExpression::escape(text),
                                             QRegularExpression::CaseInsensitiveOption);
            std::vector<RecNo> holding;
            for (const Note& note : all) {
                if (pattern.match(note.title).hasMatch()) {
                    holding.push_back(note.recno);
                }
            }
            std::vector<RecNo> candidates =
                notes.RecNos(kNotes, notes.TextCandidates(kNotes, {"title"}, text).value_or(Where()));
            std::ranges::sort(candidates);
            for (const RecNo row : holding) {
                EXPECT_TRUE(std::ranges::binary_search(candidates, row)) << "row " << row;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kept, TextIndexOfDetail, testing::Values("column", "none"));

TEST(TextIndex, OneOfOtherOptionsFromOutsideNeverNarrowsWhatIsTested) {
    // Either would miss "SEPARATE RATES" when asked for "rate": by case, or by words.
    for (const char* tokenizer : {"trigram case_sensitive 1", "unicode61"}) {
        SCOPED_TRACE(tokenizer);
        const ScratchFolder folder;
        FakeClock clock;
        Container notes = Container::Create(folder.Path("NOTES.DBC"), clock, WithTextIndex(tokenizer));
        ASSERT_TRUE(notes.Transact([&] { notes.Insert(Note{.title = "SEPARATE RATES"}); }));
        EXPECT_THAT(notes.RecNos(kNotes, notes.TextCandidates(kNotes, {"title"}, "rate").value_or(Where())),
                    ElementsAre(1));
    }
}

TEST(TextIndex, IsLeftAsideOnceAProgramThatDoesNotKeepItHasWrittenUntilItIsBuiltAnew) {
    const ScratchFolder folder;
    FakeClock clock;
    const QString path = Container::Create(folder.Path("NOTES.DBC"), clock, WithTextIndex()).Path();
    Container mine = Container::Open(path, clock);
    Container theirs = Container::Open(path, clock);
    const auto candidates = [&](Container& container) -> std::optional<std::vector<RecNo>> {
        if (const auto where = container.TextCandidates(kNotes, {"title"}, "rate")) {
            return container.RecNos(kNotes, *where);
        }
        return std::nullopt;
    };
    EXPECT_TRUE(mine.TextIndexesInStep());
    ASSERT_TRUE(mine.Transact([&] { mine.Insert(Note{.title = "Separate rates"}); }));
    ASSERT_TRUE(theirs.Transact([&] { theirs.Insert(Note{.title = "nothing"}); }));
    // Reading and changing nothing does not count.
    ASSERT_TRUE(theirs.Transact([&] { return theirs.Count(kNotes) == 2; }));
    for (Container* container : {&mine, &theirs}) {
        EXPECT_TRUE(container->TextIndexesInStep());
        EXPECT_EQ(candidates(*container), std::vector<RecNo>{1});
    }

    WriteAsEarlierRelease(path, "UPDATE NOTES SET title = 'first rate' WHERE rowid = 2");
    for (Container* container : {&mine, &theirs}) {
        EXPECT_FALSE(container->TextIndexesInStep());
        EXPECT_EQ(candidates(*container), std::nullopt);
    }
    // Our own commits keep it apart, whoever makes them.
    ASSERT_TRUE(theirs.Transact([&] { theirs.Insert(Note{.title = "moderate"}); }));
    ASSERT_TRUE(mine.Transact([&] { mine.Update(kNotes, AtRow(1), {{"done", true}}); }));
    EXPECT_FALSE(mine.TextIndexesInStep());

    ASSERT_TRUE(theirs.Transact([&] { theirs.RebuildTextIndexes(); }));
    for (Container* container : {&mine, &theirs}) {
        EXPECT_TRUE(container->TextIndexesInStep());
        EXPECT_EQ(candidates(*container), (std::vector<RecNo>{1, 2, 3}));
    }
    std::ignore = mine.Query("INSERT INTO main.NOTES_text (NOTES_text) VALUES ('integrity-check')");

    // Another program's structure change counts the same.
    WriteAsEarlierRelease(path, "CREATE TABLE OTHER (id INTEGER)");
    EXPECT_FALSE(theirs.TextIndexesInStep());
}

// The user version of a database that another tool made is its own, whatever the header counts.
TEST(TextIndex, IsTrustedInADatabaseFromAnotherToolOnlyOnceBuiltAnew) {
    const ScratchFolder folder;
    FakeClock clock;
    const QString path = folder.Path("NOTES.DBC");
    for (const int version : {0, 1, 2}) {
        SCOPED_TRACE(version);
        QFile::remove(path);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        // One commit, so that a user version of 1 stands level with the header's count.
        const QString sql = QString(
                                "BEGIN; %1; PRAGMA user_version = %2; INSERT INTO NOTES (title) "
                                "VALUES ('Separate rates'); COMMIT")
                                .arg(WithTextIndex())
                                .arg(version);
        EXPECT_EQ(sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);

        Container notes = Container::Open(path, clock);
        EXPECT_FALSE(notes.TextIndexesInStep());
        EXPECT_FALSE(notes.TextIndexesMergeWhenAsked());
        EXPECT_FALSE(notes.TextCandidates(kNotes, {"title"}, "rate"));
        ASSERT_TRUE(notes.Transact([&] { notes.RebuildTextIndexes(); }));
        EXPECT_TRUE(notes.TextIndexesInStep());
        EXPECT_TRUE(notes.TextIndexesMergeWhenAsked());
        EXPECT_THAT(notes.RecNos(kNotes, notes.TextCandidates(kNotes, {"title"}, "rate").value()),
                    ElementsAre(1));
    }
}

/// How many parts the text index holds: each commit that writes to it adds one, and a merge makes one of
/// several.
int TextParts(Container& container, const QString& index = "NOTES_text") {
    return container.Query(qUtf8Printable("SELECT count(DISTINCT segid) FROM main." + index + "_idx"))
        .at(0)
        .at(0)
        .ToInt();
}

// A commit that merged parts would cost the user who saved hundreds of pages now and then. The parts wait for
// a moment in which nobody waits, up to a bound that keeps the look-ups of a search few.
TEST(TextIndex, MergesItsPartsOnlyWhenAskedOrOnceALevelIsFull) {
    const ScratchFolder folder;
    FakeClock clock;
    Container notes = Container::Create(folder.Path("NOTES.DBC"), clock, WithTextIndex());
    const auto add = [&](int note) {
        return notes.Transact([&] { notes.Insert(Note{.id = note, .title = QString("rate %1").arg(note)}); });
    };
    const auto whole = [&] {
        std::ignore = notes.Query("INSERT INTO main.NOTES_text (NOTES_text) VALUES ('integrity-check')");
        return notes.RecNos(kNotes, notes.TextCandidates(kNotes, {"title"}, "rate").value()).size();
    };
    EXPECT_TRUE(notes.TextIndexesMergeWhenAsked());
    for (int note = 1; note < Container::kMostTextParts; ++note) {
        ASSERT_TRUE(add(note));
        ASSERT_EQ(TextParts(notes), note);
    }
    ASSERT_TRUE(notes.Transact([&] { notes.Update(kNotes, AtRow(1), {{"done", true}}); }));
    EXPECT_EQ(TextParts(notes), Container::kMostTextParts - 1);
    EXPECT_EQ(whole(), Container::kMostTextParts - 1);

    ASSERT_TRUE(add(Container::kMostTextParts));
    EXPECT_EQ(TextParts(notes), 1);
    EXPECT_EQ(whole(), Container::kMostTextParts);

    for (int note = 1; note <= 10; ++note) {
        ASSERT_TRUE(add(Container::kMostTextParts + note));
    }
    EXPECT_TRUE(notes.MayHaveTextsToMerge());
    int steps = 0;
    while (notes.MergeTextIndexes()) {
        ++steps;
    }
    EXPECT_GT(steps, 0);
    EXPECT_LT(TextParts(notes), 4);
    EXPECT_FALSE(notes.MayHaveTextsToMerge());
    EXPECT_EQ(whole(), Container::kMostTextParts + 10);

    // A change of several rows is one part, however many rows it takes out and enters again.
    const int parts = TextParts(notes);
    ASSERT_TRUE(notes.Transact([&] {
        notes.Update(kNotes, Where("id <= ?", 5), {{"title", "first rate"}});
    }));
    EXPECT_EQ(TextParts(notes), parts + 1);
    EXPECT_TRUE(notes.MayHaveTextsToMerge());
    EXPECT_EQ(whole(), Container::kMostTextParts + 10);
}

/// Runs SQL on the database as if it were one of our own commits, which keeps the text indexes in step.
void WriteBehindTheIndexes(Container& container, const QString& sql) {
    const qint64 version = container.Query("PRAGMA main.user_version").at(0).at(0).ToInt64();
    WriteAsEarlierRelease(container.Path(),
                          QString("BEGIN; %1; PRAGMA user_version = %2; COMMIT").arg(sql).arg(version + 1));
}

// Whatever has become of an index, a write of its table goes through and leaves it whole. Where the fault
// makes SQLite give up the transaction, the write is refused once, as by a busy database.
TEST(TextIndex, ThatFailsToFollowAWriteIsBuiltAnewAndTheWriteGoesThrough) {
    const ScratchFolder folder;
    FakeClock clock;
    const struct {
        const char* damage;
        bool refusedOnce;
    } cases[] = {
        {"INSERT INTO NOTES_text (NOTES_text) VALUES ('delete-all')", false},
        {"DELETE FROM NOTES_text_data WHERE id >= 10; DELETE FROM NOTES_text_idx", true},
    };
    for (const auto& [damage, refusedOnce] : cases) {
        SCOPED_TRACE(damage);
        const QString path = Container::Create(folder.Path("NOTES.DBC"), clock, WithTextIndex()).Path();
        Container notes = Container::Open(path, clock);
        QStringList told;
        notes.WhenTextIndexesAreMended([&](const QString& fault) { told << fault; });
        ASSERT_TRUE(notes.Transact([&] {
            for (const char* title : {"Separate rates", "RATE CARD", "nothing"}) {
                notes.Insert(Note{.title = title});
            }
        }));
        WriteBehindTheIndexes(notes, damage);
        ASSERT_TRUE(notes.TextIndexesInStep());

        const auto write = [&] {
            return notes.Transact([&] { notes.Update(kNotes, AtRow(3), {{"title", "moderate"}}); });
        };
        EXPECT_EQ(write(), !refusedOnce);
        EXPECT_TRUE(!refusedOnce || write());
        EXPECT_EQ(notes.First<Note>(AtRow(3))->title, "moderate");
        EXPECT_THAT(told, SizeIs(1));
        EXPECT_TRUE(notes.TextIndexesInStep());
        EXPECT_THAT(notes.RecNos(kNotes, notes.TextCandidates(kNotes, {"title"}, "rate").value()),
                    ElementsAre(1, 2, 3));
        std::ignore = notes.Query("INSERT INTO main.NOTES_text (NOTES_text) VALUES ('integrity-check')");
    }
}

TEST_F(SharedContainer, ABusyContainerIsARefusalAndNoFault) {
    EXPECT_TRUE(theirs.Transact([&] { return !Retitle(mine, {}, "behind a writer"); }));
    theirs.ReadConsistently([&] {
        EXPECT_THAT(Titles(), SizeIs(3));
        EXPECT_FALSE(Retitle(mine, {}, "behind a reader"));
    });
    EXPECT_THAT(Titles(), ElementsAre("note 1", "note 2", "note 3"));
}

// What a held write reads stands until it writes and commits: no colleague commits between. It happens whole
// or not at all, and a write to a row that a colleague holds undoes it whole.
TEST_F(SharedContainer, AHeldWriteKeepsColleaguesCommitsOutAndHappensWholeOrNotAtAll) {
    {
        Container::HeldWrite held(mine);
        ASSERT_TRUE(held.IsHeld());
        EXPECT_EQ(mine.First<Note>(AtRow(1))->title, "note 1");
        EXPECT_FALSE(Retitle(theirs, AtRow(1), "theirs"));
        EXPECT_TRUE(Retitle(mine, AtRow(1), "undone as it goes"));
    }
    {
        const auto editing = theirs.LockRow(kNotes, 3);
        Container::HeldWrite held(mine);
        EXPECT_TRUE(Retitle(mine, AtRow(1), "undone with the refusal"));
        EXPECT_FALSE(Retitle(mine, AtRow(3), "held by a colleague"));
        EXPECT_FALSE(held.IsHeld());
        EXPECT_FALSE(mine.InTransaction());
        EXPECT_FALSE(held.Commit());
    }
    EXPECT_THAT(Titles(), ElementsAre("note 1", "note 2", "note 3"));

    Container::HeldWrite held(mine);
    EXPECT_TRUE(Retitle(mine, AtRow(2), "committed"));
    EXPECT_THAT(Titles(), ElementsAre("note 1", "note 2", "note 3"));
    EXPECT_TRUE(held.Commit());
    EXPECT_FALSE(mine.InTransaction());
    EXPECT_THAT(Titles(), ElementsAre("note 1", "committed", "note 3"));
    theirs.ReadConsistently([&] { EXPECT_FALSE(Container::HeldWrite(theirs).IsHeld()); });
    const QDateTime before = clock.Exact();
    EXPECT_FALSE(theirs.Transact([&] { return Container::HeldWrite(mine).IsHeld(); }));
    EXPECT_EQ(clock.Exact(), before) << "a colleague's write is not waited for";
}

// A lock asked for in a held write but outside its Transact, once the lock file is lost, undoes the held
// write and is refused and told, as everywhere else, rather than end the program.
TEST_F(SharedContainer, ALockFileLostUndoesAHeldWriteThatAsksForALockOfItsOwn) {
    int told = 0;
    mine.WhenLockFileIsLost([&] { ++told; });
    Container::HeldWrite held(mine);
    ASSERT_TRUE(held.IsHeld());
    ASSERT_TRUE(QFile::remove(mine.Path() + LockFile::kSuffix));

    EXPECT_FALSE(mine.LockRow(kNotes, 2));
    EXPECT_FALSE(held.IsHeld());
    EXPECT_FALSE(mine.InTransaction());
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(held.Commit());
    EXPECT_TRUE(Container::HeldWrite(theirs).IsHeld()) << "a colleague's write is not kept out";
}

TEST_F(SharedContainer, ExclusiveUseNeedsTheOthersGoneAndKeepsThemOut) {
    EXPECT_FALSE(mine.LockExclusive());
    theirs = Container::Create(folder.Path("OTHER.DBC"), clock);
    {
        const auto alone = mine.LockExclusive();
        ASSERT_TRUE(alone);
        EXPECT_EQ(FaultOf([&] { (void)Container::Open(path, clock); }), ErrorNumber::DatabaseBusy);
    }
    EXPECT_NO_THROW((void)Container::Open(path, clock));
    EXPECT_FALSE(LockClosedContainer(path, clock));
}

TEST_F(SharedContainer, TheLockOfAnotherProcessHoldsUntilThatProcessIsKilled) {
    const pid_t child = fork();
    if (child == 0) {
        const auto lock = std::make_shared<LockFile>(path, clock)->LockRows(kNotes, std::vector<RecNo>{2});
        raise(SIGSTOP);
        _exit(1);
    }
    waitpid(child, nullptr, WUNTRACED);

    EXPECT_FALSE(mine.LockRow(kNotes, 2));
    EXPECT_FALSE(Retitle(mine, AtRow(2), "too early"));
    EXPECT_TRUE(Retitle(mine, AtRow(1), "free"));

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(Retitle(mine, AtRow(2), "freed"));
}

/// Waits, in real time, for another process to leave a file.
bool AwaitFile(const QString& path) {
    for (int tries = 0; tries < 3000 && !QFile::exists(path); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return QFile::exists(path);
}

TEST(LockFiles, OneRemovedOrReplacedNeverLetsASecondProcessTakeTheLocksOfTheFirst) {
    ScratchFolder folder;
    FakeClock clock;
    const QString path = Container::Create(folder.Path("NOTES.DBC"), clock, kSchema).Path();
    const QString lockFile = path + LockFile::kSuffix;
    const auto colleagueOpens = [&] {
        ChildProcess colleague([&] {
            try {
                (void)Container::Open(path, clock);
                ADD_FAILURE() << "opened";
            } catch (const Error& error) {
                EXPECT_THAT(error.Text(), HasText("was removed or replaced"));
            }
            EXPECT_FALSE(LockClosedContainer(path, clock));
        });
        return colleague.Succeeded();
    };

    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        const QString damaged = folder.Path(QString("damaged %1").arg(replaced));
        const QString done = folder.Path(QString("done %1").arg(replaced));
        ChildProcess first([&] {
            Container mine = Container::Open(path, clock);
            EXPECT_TRUE(mine.Transact([&] { mine.Insert(kNotes, {{"title", "before"}}); }));
            int told = 0;
            mine.WhenLockFileIsLost([&] { ++told; });
            const auto editing = mine.LockRow(kNotes, 1);
            EXPECT_TRUE(editing);
            WriteFile(damaged + ".ready", {});
            EXPECT_TRUE(AwaitFile(damaged));

            // The transaction first: the lock file was last asked after by the editor's lock, before it went.
            EXPECT_FALSE(mine.Transact([&] { mine.Insert(kNotes, {{"title", "after"}}); }));
            EXPECT_FALSE(mine.LockRow(kNotes, 2));
            EXPECT_FALSE(mine.LockExclusive());
            EXPECT_EQ(told, 3);
            EXPECT_TRUE(AwaitFile(done));
        });
        ASSERT_TRUE(AwaitFile(damaged + ".ready"));
        QFile::remove(lockFile);
        if (replaced) {
            WriteFile(lockFile, {});
        }
        EXPECT_TRUE(colleagueOpens()) << "while the first is in, with its locks on a file that nobody sees";
        WriteFile(damaged, {});
        EXPECT_TRUE(colleagueOpens());
        WriteFile(done, {});
        EXPECT_TRUE(first.Succeeded());

        ChildProcess later([&] {
            Container theirs = Container::Open(path, clock);
            EXPECT_TRUE(theirs.LockRow(kNotes, 1));
            EXPECT_TRUE(theirs.LockExclusive());
        });
        EXPECT_TRUE(later.Succeeded()) << "once the first has gone";
    }
}

TEST_F(SharedContainer, RowsAreCopiedByFieldNameWhateverAPackageCallsItsOtherFields) {
    const QString packagePath =
        Container::Create(folder.Path("PACKAGE.DBC"), clock,
                          R"(CREATE TABLE SENT ("x""); DROP TABLE NOTES; --", TITLE, extra);
                             INSERT INTO SENT VALUES (1, 'arrived', 2);
                             CREATE VIEW TRAP AS SELECT 1)")
            .Path();
    Container package = Container::OpenPackage(packagePath, clock);

    ASSERT_TRUE(mine.Transact([&] { CopyRows(package, "sent", {}, mine, kNotes); }));

    EXPECT_EQ(Titles().back(), "arrived");
    EXPECT_THAT(package.Tables(), ElementsAre("SENT"));
}

TEST_F(SharedContainer, AChangeOfStructureIsUndoneWithItsAction) {
    EXPECT_FALSE(mine.Transact([&] {
        mine.ChangeStructure(kNotes, "ALTER TABLE main.NOTES DROP COLUMN title");
        return false;
    }));
    EXPECT_TRUE(Retitle(mine, AtRow(1), "still here"));

    ASSERT_TRUE(mine.Transact([&] { CopyTable(theirs, kNotes, Where("id > 1"), mine, "COPY"); }));
    EXPECT_EQ(theirs.Count("COPY"), 2);
}

TEST_F(SharedContainer, DamageIsReportedAsAFileProblem) {
    mine.Snapshot(folder.Path("copy"));
    EXPECT_TRUE(Container::OpenPackage(folder.Path("copy"), clock).IsSound());
    const QByteArray sound = ReadFile(folder.Path("copy"));

    const std::pair<QByteArray, ErrorNumber> cases[] = {
        {sound.left(sound.size() / 2), ErrorNumber::TableDamaged},
        {QByteArray(5000, 'x'), ErrorNumber::StructureMissing},
        {QByteArray(), ErrorNumber::StructureMissing},  // not a new database
    };
    for (const auto& [content, number] : cases) {
        SCOPED_TRACE(testing::Message() << "error " << static_cast<int>(number));
        WriteFile(folder.Path("bad"), content);
        EXPECT_EQ(FaultOf([&] { (void)Container::Open(folder.Path("bad"), clock).Count(kNotes); }), number);
    }
}

TEST_F(SharedContainer, ADiskThatCannotReadTheFileIsTheFilesFaultNotTheUsers) {
    mine.Snapshot(folder.Path("package"));
    Container package = Container::OpenPackage(folder.Path("package"), clock);
    EXPECT_EQ(mine.Count(kNotes), 3);
    EXPECT_EQ(package.Count(kNotes), 3);

    const struct {
        const char* name;
        Container& container;
        ErrorKind kind;
    } files[] = {{"the database", mine, ErrorKind::DatabaseFile}, {"a package", package, ErrorKind::Outside}};
    // The engine takes a bad sector for damage, and a share that lost the file for a failed read.
    const std::pair<int, ErrorNumber> faults[] = {{EIO, ErrorNumber::TableDamaged},
                                                  {ESTALE, ErrorNumber::CannotRead}};
    for (const auto& [name, container, kind] : files) {
        for (const auto& [errorNumber, number] : faults) {
            SCOPED_TRACE(testing::Message() << name << ", errno " << errorNumber);
            const FailingDisk disk(container.Path(), errorNumber);
            try {
                std::ignore = container.Count(kNotes);
                ADD_FAILURE() << "The count was read.";
            } catch (const Error& error) {
                EXPECT_EQ(error.kind, kind);
                EXPECT_EQ(error.number, number);
            }
        }
    }
}

}  // namespace
}  // namespace zq
