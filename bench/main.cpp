/*
 * Runs one measure by name and holds its figures to their limits. Run builds a tariff at scale 1,
 * has CostOf take our work and then the reference on it, and repeats our work on a tariff four
 * times the size. The row of figures goes to standard output, while the details and missed limits
 * go to the error stream. The exit code tells whether the limits and the checks inside the work
 * held.
 */
#include <malloc.h>
#include <sqlite3.h>

#include <QElapsedTimer>

#include <fstream>

#include "file_calls.h"
#include "measures.h"
#include "support/sandbox.h"
#include "ui/widgets/application.h"

namespace zq {
namespace {

struct Cost {
    double milliseconds = 0;
    double peakMegabytes = 0;
    FileCalls calls;                     ///< Of the round that made the most.
    std::vector<FileCalls::Read> reads;  ///< Of databases in that round.
};

// Frees unused heap first, because writing 5 to clear_refs sets the peak back to what the process
// holds at that moment. Memory left from the preparation would otherwise count as the work's.
void ForgetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << 5;
}

// Reads the highest resident size since the last reset, which Linux gives in kilobytes. It covers
// this process alone, not a tool that the work starts. If the entry is not found, the result is 0.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word && word != "VmHWM:";) {
    }
    double kilobytes = 0;
    status >> kilobytes;
    return kilobytes / 1024;
}

// Takes the median time, the highest peak and the calls of the busiest round. The preparation runs
// before the clock starts, and the cache is cooled after it, since preparing may have filled the
// cache again. What the work owns is released at the end of the round, outside the time. There
// must be at least one round.
Cost CostOf(Work (*prepare)(LargeTariff&), LargeTariff& site, int rounds) {
    std::vector<double> times;
    double peak = 0;
    FileCalls most;
    std::vector<FileCalls::Read> reads;
    while (std::ssize(times) < rounds) {
        const Work work = prepare(site);
        site.CoolCache();
        ForgetPeakMemory();
        const FileCalls before = FileCalls::SoFar();
        // A position and not an iterator, as the vector may move while the work adds to it.
        const size_t readsBefore = FileCalls::DatabaseReads().size();
        const QDateTime clockBefore = site.mine.clock.Exact();
        QElapsedTimer timer;
        timer.start();
        work();
        // The clock here only moves when the program waits, as for a colleague's lock: a user waits as long.
        const auto waited = static_cast<double>(clockBefore.msecsTo(site.mine.clock.Exact()));
        // Time on the machine plus time on the program's clock: 15 ms of running and a wait of
        // 2,000 ms make 2,015 ms.
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6 + waited);
        const FileCalls made = FileCalls::SoFar().Since(before);
        if (made.Total() > most.Total()) {
            most = made;
            reads.assign(FileCalls::DatabaseReads().begin() + static_cast<std::ptrdiff_t>(readsBefore),
                         FileCalls::DatabaseReads().end());
        }
        peak = std::max(peak, PeakMegabytes());
    }
    std::ranges::sort(times);
    // With 5 rounds this is the third fastest. With 50 it is times[25], the slower of the two in
    // the middle.
    return {times[times.size() / 2], peak, most, reads};
}

/// The size of the database, and what its indexes take of it, on the error stream.
void DescribeFile(const QString& path) {
    sqlite3* database = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    // One pass over dbstat gives all three sums. The text indexes are told by their names, the
    // others by sqlite_master. The underscores are escaped because a bare one in LIKE matches any
    // character.
    sqlite3_prepare_v2(database,
                       "SELECT sum(pgsize), sum(iif(name LIKE '%\\_text\\_%' ESCAPE '\\' OR name LIKE "
                       "'%\\_labels\\_%' ESCAPE '\\', pgsize, 0)), sum(iif(name IN (SELECT name FROM "
                       "sqlite_master WHERE type = 'index'), pgsize, 0)) FROM dbstat",
                       -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        constexpr double kMegabyte = 1 << 20;
        std::fprintf(stderr, "  file: %.1f MB, of which text indexes %.1f MB and other indexes %.1f MB\n",
                     static_cast<double>(sqlite3_column_int64(statement, 0)) / kMegabyte,
                     static_cast<double>(sqlite3_column_int64(statement, 1)) / kMegabyte,
                     static_cast<double>(sqlite3_column_int64(statement, 2)) / kMegabyte);
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
}

/// What a run of a measure came to.
struct Figures {
    double milliseconds;
    // Our time over the reference's, so below 1 we are faster.
    double ratio;
    // Time at scale 4 over time at scale 1: about 4 for work in step with the size, about 1 for
    // work that does not depend on it.
    double growth;
    double peakMegabytes;
    qint64 calls;
    qint64 callsAtFourfold;
};

/// Tells each limit that the figures miss on the error stream; whether they missed none.
bool WithinLimits(const Measure& measure, const Figures& figures) {
    const Limits& limits = measure.limits;
    const struct {
        const char* what;
        double figure;
        double limit;
    } checks[] = {
        {"ratio", figures.ratio, limits.ratio},
        {"growth", figures.growth, limits.growth},
        {"peak, MB", figures.peakMegabytes, limits.peakMegabytes},
        {"time, ms", figures.milliseconds, limits.milliseconds},
        {"calls", static_cast<double>(figures.calls), static_cast<double>(limits.calls)},
        {"calls at four times", static_cast<double>(figures.callsAtFourfold),
         static_cast<double>(limits.callsAtFourfold)},
    };
    bool within = true;
    for (const auto& [what, figure, limit] : checks) {
        // A limit of 0 is not checked. The test is written as a negation so that a figure that is
        // not a number, such as 0 divided by 0, counts as a miss.
        if (limit > 0 && !(figure <= limit)) {
            std::fprintf(stderr, "  MISSED: %s %s is %.2f, above its limit of %.2f\n", measure.name, what,
                         figure, limit);
            within = false;
        }
    }
    return within;
}

void Describe(const char* size, const FileCalls& calls, const std::map<QString, qint64>& reads) {
    std::fprintf(stderr, "  %s: %lld calls: %lld reads, %lld writes, %lld syncs, %lld locks, %lld other\n",
                 size, static_cast<long long>(calls.Total()), static_cast<long long>(calls.reads),
                 static_cast<long long>(calls.writes), static_cast<long long>(calls.syncs),
                 static_cast<long long>(calls.locks), static_cast<long long>(calls.other));
    QStringList objects;
    for (const auto& [object, count] : reads) {
        objects << QString("%1 %2").arg(object).arg(count);
    }
    if (!objects.isEmpty()) {
        std::fprintf(stderr, "      reads of the database: %s\n", qPrintable(objects.join(", ")));
    }
}

/// Whether the measure kept every limit.
bool Run(const Measure& measure) {
    auto site = std::make_optional<LargeTariff>(1);
    DescribeFile(site->mine.Database().Path());
    const Cost ours = CostOf(measure.ours, *site, measure.rounds);
    // The pages are those of the file as the work left it.
    const auto ourReads = FileCalls::ByObject(site->mine.Database().Path(), ours.reads);
    // Comes after our work, since some references read the files it left: PlainWriter those of
    // Naesb, and the zip of "package" the extracted folder.
    const Cost reference = CostOf(measure.reference, *site, measure.rounds);
    // Here emplace destroys the first tariff before it builds the second, so everything needed
    // from the first database has to be read by now.
    const Cost fourfold = CostOf(measure.ours, site.emplace(4), measure.rounds);
    const auto fourfoldReads = FileCalls::ByObject(site->mine.Database().Path(), fourfold.reads);
    const Figures figures{ours.milliseconds,
                          ours.milliseconds / reference.milliseconds,
                          fourfold.milliseconds / ours.milliseconds,
                          ours.peakMegabytes,
                          ours.calls.Total(),
                          fourfold.calls.Total()};
    std::printf("%-12s %9.1f %12.1f %6.2f %6.2f %7.0f %7lld %8lld\n", measure.name, figures.milliseconds,
                reference.milliseconds, figures.ratio, figures.growth, figures.peakMegabytes,
                static_cast<long long>(figures.calls), static_cast<long long>(figures.callsAtFourfold));
    Describe("1x", ours.calls, ourReads);
    Describe("4x", fourfold.calls, fourfoldReads);
    // Sends the row out before WithinLimits writes its misses to the other stream.
    std::fflush(stdout);
    return WithinLimits(measure, figures);
}

}  // namespace
}  // namespace zq

// Runs the measure of the name given, or lists the names. One to a process keeps their memory apart.
int main(int argc, char** argv) {
    zq::FileCalls::Install();
    const zq::Sandbox sandbox;
    const zq::Application application(argc, argv);
    for (const zq::Measure& measure : zq::Measures()) {
        if (argc == 1) {
            std::puts(measure.name);
        } else if (std::string_view(argv[1]) == measure.name) {
            const bool within = zq::Run(measure);
            // A failed EXPECT does not stop the work, so the failures are asked for here: a
            // measure that was quick but got a wrong result fails as well.
            return within && !testing::Test::HasFailure() ? EXIT_SUCCESS : EXIT_FAILURE;
        }
    }
    if (argc > 1) {
        std::fprintf(stderr, "There is no measure named %s.\n", argv[1]);
    }
    // Reached with an argument only when no measure has that name.
    return argc == 1 ? EXIT_SUCCESS : EXIT_FAILURE;
}
