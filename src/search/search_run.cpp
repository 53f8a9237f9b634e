#include "search/search_run.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>

#include "framework/date_text.h"
#include "framework/tags.h"
#include "platform/os/error.h"
#include "tariff/filing_records.h"
#include "tariff/in_force.h"
#include "tariff/lookups.h"
#include "tariff/statuses.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

/// The fields of a version that decide whether it passes, apart from its body.
struct Candidate : VersionStart {
    int sect_id = 0;
    StatusCode sect_status = StatusCode::NotBaselined;
    QDate retired_date;
    QString sect_num;
    QString sect_alt_num;
    QString sect_title;

    ZQ_MORE_FIELDS(VersionStart, sect_id, sect_status, retired_date, sect_num, sect_alt_num, sect_title);
};

struct AcceptedCandidate : Candidate {
    static constexpr auto kTable = ApprovedRow::kTable;
    int rev_id = 0;

    ZQ_MORE_FIELDS(Candidate, rev_id);
    [[nodiscard]] int FilingNumber() const { return rev_id == 0 ? kBaselineFilingId : rev_id; }
};

struct ProposedCandidate : Candidate {
    static constexpr auto kTable = ProposedRow::kTable;
    int revision_id = 0;

    ZQ_MORE_FIELDS(Candidate, revision_id);
    [[nodiscard]] int FilingNumber() const { return revision_id; }
};

template <class Version>
struct WithPlainText : Version {
    QString sect_plain;

    ZQ_MORE_FIELDS(Version, sect_plain);
};

/// A version with all that goes into its result.
template <class Version>
struct Found : WithText<Version> {
    int parent_id = 0;
    int apply_ord = 0;
    QString option_letter;
    QString spec_type;

    ZQ_MORE_FIELDS(WithText<Version>, parent_id, apply_ord, option_letter, spec_type);
};

/// The candidates of one table, and the order of their results.
template <class Version>
struct Source {
    Where rows;
    const char* order = "recno";
    /// Of the tariff in force on a day: what does not stand in it then is left out (`OutOfPlaceOn`).
    QDate standingOn;
};
using Accepted = Source<AcceptedCandidate>;
using Proposed = Source<ProposedCandidate>;
using Basis = std::vector<std::variant<Accepted, Proposed>>;

Basis SrchBuildFilingData(const std::vector<int>& filings) {
    Basis basis{Proposed{Where::In("revision_id", filings)}};
    if (std::ranges::count(filings, kBaselineFilingId) > 0) {
        basis.emplace_back(Accepted{Where("ifnull(rev_id, 0) IN (0, ?)", kBaselineFilingId)});
    }
    return basis;
}

Basis SrchBuildEffTariffData(QDate today) {
    return {Accepted{InForceOn(today).And(NotTitlePage()), "tree_str", today}};
}

Basis SrchBuildAllTariffData() {
    // What a filing got accepted has been copied to the accepted versions.
    return {Accepted{}, Proposed{Where("sect_status <> ?", StatusCode::Accepted)}};
}

Basis BuildBasis(const SearchOptions& options, QDate today) {
    switch (options.basis) {
        case SearchBasis::SelectedFilings:
            return SrchBuildFilingData(options.filings);
        case SearchBasis::CurrentlyEffective:
            return SrchBuildEffTariffData(today);
        case SearchBasis::CompleteTariff:
            break;
    }
    return SrchBuildAllTariffData();
}

/// Stands for "every candidate passes" in the log.
constexpr auto kUnrestricted = "true";

/// The restrictions of one search. The database applies those that it can, so that it reads fewer texts.
class Restrictions {
public:
    explicit Restrictions(const SearchOptions& options)
        : options(options),
          text(QRegularExpression::escape(options.text), QRegularExpression::CaseInsensitiveOption) {
        for (const PlaceBox& box : kPlaceBoxes) {
            if (!options.text.isEmpty() && options.IsTicked(box)) {
                places << box.field;
            }
        }
        if (options.RestrictsStatusAndDate()) {
            SrchPopulateStatusArray();
        }
    }

    [[nodiscard]] Where StatusAndDate() const {
        if (!options.RestrictsStatusAndDate()) {
            return {};
        }
        const Where status = Where::In("sect_status", aSrchStatus);
        return HasDates() ? status.And("effective_date BETWEEN ? AND ?", First(), Last()) : status;
    }

    [[nodiscard]] bool NeedsBody() const { return places.contains("sect_plain"); }

    /// The versions that the text index finds, to be tested as every other; nothing when it cannot tell.
    [[nodiscard]] std::optional<Where> IndexedText(Container& database, const QString& table) const {
        return places.isEmpty() ? std::nullopt : database.TextCandidates(table, places, options.text);
    }

    [[nodiscard]] bool PassesText(const Record& candidate) const {
        return places.isEmpty() || std::ranges::any_of(places, [&](const QString& place) {
                   return Occurs(candidate[place].ToText());
               });
    }

    [[nodiscard]] bool PassesDocket(const QString& docket) const {
        // A docket is often pasted with the blanks around it.
        return docket.contains(options.docket.trimmed(), Qt::CaseInsensitive);
    }

    [[nodiscard]] bool PassesStatusText(const QString& status) const {
        return !unwantedTexts.contains(status);
    }

    [[nodiscard]] QString LogEntry() const {
        QStringList codes;
        for (const StatusCode code : aSrchStatus) {
            codes << QString::number(static_cast<int>(code));
        }
        return QString("text logic: %1\r\nstats logic: %2\r\ndate logic: %3")
            .arg(places.isEmpty() ? kUnrestricted : '"' + options.text + "\" in " + places.join(" or "),
                 options.RestrictsStatusAndDate() ? "sect_status in (" + codes.join(", ") + ')'
                                                  : kUnrestricted,
                 HasDates() ? "effective_date from " + DateText(First()) + " to " + DateText(Last())
                            : kUnrestricted);
    }

private:
    void SrchPopulateStatusArray() {
        for (const StatusBox& box : StatusBoxes()) {
            if (options.IsTicked(box)) {
                aSrchStatus.insert(box.codes.begin(), box.codes.end());
            } else if (box.byStatusText) {
                unwantedTexts << box.label.caption;
            }
        }
    }

    // A compiled pattern scans several times as fast as QString does without regard to case.
    [[nodiscard]] bool Occurs(const QString& place) const {
        return text
            .match(place, 0, QRegularExpression::NormalMatch,
                   QRegularExpression::DontCheckSubjectStringMatchOption)
            .hasMatch();
    }

    [[nodiscard]] bool HasDates() const {
        return options.RestrictsStatusAndDate() && (options.start.isValid() || options.end.isValid());
    }
    [[nodiscard]] QDate First() const { return options.start.isValid() ? options.start : QDate(1800, 1, 1); }
    [[nodiscard]] QDate Last() const { return options.end.isValid() ? options.end : QDate(2999, 12, 31); }

    const SearchOptions& options;
    QRegularExpression text;
    QStringList places;
    std::set<StatusCode> aSrchStatus;
    QStringList unwantedTexts;
};

/// One search of one tariff.
class Run {
public:
    Run(Desktop& desktop, TariffKey tariff, const SearchOptions& options, const Restrictions& restrictions)
        : app(desktop.app),
          database(desktop.Database()),
          tariff(tariff),
          restrictions(restrictions),
          time(desktop.clock.Now()),
          company(GetCompName(database, tariff.respondent_id)),
          title(GetTariffTitle(database, tariff)),
          description(BuildParmInfoStr(options)),
          optionsTag(TagAdd(VPSRCHRSLT::kOptionsTag, options.tags, {})) {
        database.ForEach<FilingRow>(Of(tariff),
                                    [&](FilingRow&& filing) { filings.emplace(filing.revision_id, filing); });
    }

    /// Hands over the result of each version that passes.
    template <class Version>
    void SrchPopulateResults(const Source<Version>& source, const FreeTable::Adder& add) {
        const std::set<int> outOfPlace =
            source.standingOn.isValid() ? OutOfPlaceOn(database, tariff, source.standingOn) : std::set<int>();
        const auto indexed = IndexedText(Version::kTable);
        const Where rows = Candidates(source, indexed);
        // Nearly every version that a text index names for a text in its body holds the text, and its body
        // lies in the same pages as its rich text: each is read whole at once, where a test of the body and
        // then a read for the result would read most of it twice.
        if (indexed && restrictions.NeedsBody()) {
            database.ForEach<Found<Version>>(rows.OrderBy(source.order), [&](const Found<Version>& version) {
                if (Passes(version, outOfPlace)) {
                    add(ResultOf(version));
                }
            });
            return;
        }
        // Otherwise most candidates may fail, and only those that pass have their rich text read.
        std::vector<RecNo> passed;
        const auto test = [&](const auto& candidate) {
            if (Passes(candidate, outOfPlace)) {
                passed.push_back(candidate.recno);
            }
        };
        if (restrictions.NeedsBody()) {
            database.ForEach<WithPlainText<Version>>(rows, test);
        } else {
            database.ForEach<Version>(rows, test);
        }
        database.ForEach<Found<Version>>(Where::In("recno", passed).OrderBy(source.order),
                                         [&](const Found<Version>& version) { add(ResultOf(version)); });
    }

private:
    /// The versions that a text index names; nothing where it cannot tell, or fails.
    std::optional<Where> IndexedText(const QString& table) {
        try {
            return restrictions.IndexedText(database, table);
        } catch (const Error& error) {
            // A text index holds nothing that its table does not, so a fault of the database's file met in
            // it costs only the time of a scan, which finds the same versions. A fault of the table itself
            // fails the scan as well, and goes on from there.
            if (error.kind != ErrorKind::DatabaseFile) {
                throw;
            }
            app.Write2Log("A text index failed, so the search read every version: " + error.Text());
            return std::nullopt;
        }
    }

    template <class Version>
    Where Candidates(const Source<Version>& source, const std::optional<Where>& indexed) const {
        // The rows that a text index names are read by their numbers: the index of the tariff's sections,
        // which would otherwise serve, would be read whole to find them. Without a text index, the order of
        // that one spares the database from sorting all the texts.
        const Where tariffRows =
            indexed ? Where("+respondent_id = ? AND +tariff_id = ?", tariff.respondent_id, tariff.tariff_id)
                          .And(*indexed)
                    : Of(tariff).OrderBy("sect_id");
        return tariffRows.And(source.rows).And(restrictions.StatusAndDate());
    }

    template <class Version>
    bool Passes(const Version& candidate, const std::set<int>& outOfPlace) {
        return !outOfPlace.contains(candidate.sect_id) && restrictions.PassesText(ToRecord(candidate)) &&
               restrictions.PassesDocket(filings[candidate.FilingNumber()].ZEMB_docket) &&
               restrictions.PassesStatusText(StatusText(candidate));
    }

    [[nodiscard]] QString StatusText(const Candidate& version) const {
        return SectionTextStatus(version, time.date());
    }

    template <class Version>
    Record ResultOf(const Found<Version>& version) {
        const FilingRow& filing = filings[version.FilingNumber()];
        return {{"raltnum", version.sect_alt_num},
                {"rapplyord", version.apply_ord},
                {"rcompid", tariff.respondent_id},
                {"rcompname", company},
                {"rdatadesc", "Section"},
                {"rdocket", filing.ZEMB_docket},
                {"rdocktime", filing.ZEMB_docket_date},
                {"reffdate", version.effective_date},
                {"rJumpType", ListedResult::kSection},
                {"roptlet", version.option_letter},
                {"rother", optionsTag + TagAdd("REV CMNT", filing.filing_comment.trimmed(), {})},
                {"rparentid", version.parent_id},
                {"rpocname", filing.poc_name},
                {"rpocph", filing.poc_phone},
                {"rpocemail", filing.poc_email},
                {"rretired", version.retired_date},
                {"rrevid", version.FilingNumber()},
                {"rrevtitle", filing.revision_title},
                {"rsectid", version.sect_id},
                {"rsectnum", version.sect_num},
                {"rsecttitle", version.sect_title},
                {"rspectype", version.spec_type},
                {"rsrchtime", time},
                {"rsrchparms", description},
                {"rStatus", version.sect_status},
                {"rStatustxt", StatusText(version)},
                {"rSubmitted", filing.submitted},
                {"rsubtype", filing.submission_type},
                {"rtarname", title},
                {"rtarid", tariff.tariff_id},
                {"rtxdata", version.sect_text},
                {"rtxplain", version.sect_plain}};
    }

    const AppMisc& app;
    Container& database;
    const TariffKey tariff;
    const Restrictions& restrictions;
    const QDateTime time;
    const QString company;
    const QString title;
    const QString description;
    const QString optionsTag;
    std::map<int, FilingRow> filings;  ///< One that is missing reads as empty.
};

}  // namespace

bool DoSearch(Desktop& desktop, TariffKey tariff, const SearchOptions& options, VPSRCHRSLT& results,
              const std::function<void(const QString&)>& progress) {
    progress("Beginning Search...");
    if (!SrchCheckSrchSettings(options, desktop.prompter)) {
        return false;
    }
    progress("Building Inital Search Data");
    const Basis basis = BuildBasis(options, desktop.clock.Today());
    const Restrictions restrictions(options);
    desktop.app.Write2Log(restrictions.LogEntry());

    progress("Finalizing Results");
    // Every read from one state of the database, which also spares asking a share again before each whether
    // a colleague has changed the file.
    desktop.Database().ReadConsistently([&] {
        Run run(desktop, tariff, options, restrictions);
        const auto found = [&](const FreeTable::Adder& add) {
            for (const auto& source : basis) {
                std::visit([&](const auto& rows) { run.SrchPopulateResults(rows, add); }, source);
            }
        };
        if (options.resultSet == ResultSet::CreateNew) {
            results.Replace(found);
        } else {
            results.Append(found);
        }
    });
    return true;
}

}  // namespace zq
