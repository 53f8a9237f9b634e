#include "outputs/naesb.h"

#include <QUrl>

#include "platform/os/files.h"
#include "support/shared_tariff.h"

namespace zq {
namespace {

using testing::ElementsAre;

class NaesbOutput : public SharedTariff {
protected:
    QStringList Generate() {
        NAESBCreate(mine, tariff, clock.Today(), output, Numbering::System);
        return QDir(output).entryList(QDir::Files);
    }

    /// The files that a browser would open from a page.
    QStringList LinksOf(const QString& page) {
        const QUrl base = QUrl::fromLocalFile(output + '/' + page);
        QStringList targets;
        for (const auto& link : QRegularExpression(R"re(href="([^"]*)")re").globalMatch(Content(page))) {
            targets << QDir(output).relativeFilePath(base.resolved(QUrl(link.captured(1))).toLocalFile());
        }
        return targets;
    }

    QString Content(const QString& file) { return ReadFile(output + '/' + file); }

    const QString output = folder.Make("web");
};

TEST_F(NaesbOutput, EveryLinkLeadsToItsPageWhateverTheTitleHolds) {
    tariff = AddTariff("Gas & Oil: #1 5%/é! and more");
    AddTitlePage();
    AddSection("10.", "Last");
    AddSection("2.", "<Rates> \"§\"");
    const auto file = [](const char* end) { return QString("Gas & Oil #1 5%é ") + end; };
    const QString contents = file("_contents.htm");
    const QStringList pages{file("000001.htm"), file("000002.htm"), file("000003.htm")};

    ASSERT_THAT(Generate(), ElementsAre(pages[0], pages[1], pages[2], contents, file("_fileref.txt")));

    EXPECT_THAT(LinksOf(contents), ElementsAre(pages[0], pages[0], pages[1], pages[2]));
    EXPECT_THAT(LinksOf(pages[0]), ElementsAre(contents, pages[1]));
    EXPECT_THAT(LinksOf(pages[1]), ElementsAre(contents, pages[0], pages[2]));
    EXPECT_THAT(LinksOf(pages[2]), ElementsAre(contents, pages[1]));
    EXPECT_TRUE(Content(pages[1]).contains(R"(charset="utf-8")"));
    EXPECT_TRUE(Content(pages[1]).contains(">2. &lt;Rates&gt; &quot;§&quot;</span>"));
    EXPECT_EQ(Content(file("_fileref.txt")).split("\r\n").value(2),
              '"' + pages[1] + R"(","2.","<Rates> ""§""","")");
    EXPECT_THAT(prompter.Titles(), ElementsAre("NAESB Generation Complete"));
}

TEST_F(NaesbOutput, ATariffWithNothingInForceGivesAContentsPageAndAnEmptyList) {
    AddSection("1.");
    Baseline(clock.Today().addDays(1));

    EXPECT_THAT(Generate(), ElementsAre("Gas Tariff_contents.htm", "Gas Tariff_fileref.txt"));
    EXPECT_THAT(LinksOf("Gas Tariff_contents.htm"), ElementsAre());
    EXPECT_EQ(Content("Gas Tariff_fileref.txt"),
              "section_filename,section_number,section_title,company_section_number\r\n");
}

}  // namespace
}  // namespace zq
