/*
 * Gathers the documents of one filing in a folder that the user chose: a summary, an optional
 * listing of sections and the stored attachments. After the folder is checked, the writer's
 * constructor settles all file names, and three steps then write the files to a staging place.
 * Each write goes through one method that records a caught failure and lets the next file have its
 * turn, so the user learns of all failures in one message. The staged files are put in place only
 * if that record is empty.
 */
#include "outputs/review_package.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "outputs/output_folder.h"
#include "outputs/review_documents.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/richtext/formats.h"
#include "tariff/desktop_checks.h"
#include "tariff/records.h"

namespace zq {
namespace {

// In bytes. With the longer ending, "_sections.doc" of 13 bytes, a name comes to at most 253,
// within the 255 that common file systems allow.
constexpr int kLongestBaseName = 240;
constexpr auto kPublicAccess = "P";

const Message kNoFolder{"Destination Folder not Specified",
                        "   Please specifiy a folder (directory) where the resulting files of the\n"
                        "review package should be created.",
                        Icon::Stop};
const Message kWorkingFolder{"Invalid Destination",
                             "   Please select a different target folder. The selected folder is used for\n"
                             "various system operations and may be cleared out for different functions.\n"
                             "It is recommended that destinations of the Export function be a subfolder\n"
                             "under the database folder (presumably on a network drive)",
                             Icon::Stop};

/// Names every file before it writes any, so that the summary names the attachments as the folder holds them.
/// Writes the files beside the folder, and remembers those that it cannot write. They take their places
/// together, and only when none is missing: a reviewer must not take part of a package for the whole.
class PackageWriter {
public:
    PackageWriter(Desktop& desktop, FilingKey filing, const ReviewPackage& package)
        : files(package.folder), desktop(desktop), filing(filing), package(package) {
        // The two documents claim their names before any attachment does, so on a clash it is the
        // attachment that has to differ.
        summaryName = names.Take(package.baseName + "_summary.doc");
        if (package.withSectionListing) {
            listingName = names.Take(package.baseName + "_sections.doc");
        }
        for (const auto& attachment : desktop.Database().Select<AttachmentRow>(Of(filing))) {
            // A slot without a file name has nothing to write and gets no entry here; NameInFolder
            // deals with it separately.
            if (const QString name = attachment.inc_filename.trimmed();
                IsPackaged(attachment) && !name.isEmpty()) {
                attachments.push_back({attachment, names.Take(name)});
            }
        }
    }

    bool WriteSummary() {
        return WriteDocument(summaryName, [this] {
            return RevisionGenerateSummary(desktop, filing,
                                           [this](const auto& row) { return NameInFolder(row); });
        });
    }

    void WriteListing() {
        if (package.withSectionListing) {
            WriteDocument(listingName, [this] { return RevisionSectionListing(desktop, filing); });
        }
    }

    void RevisionCopyFileAttach() {
        const ScopedProgress progress(desktop.prompter, "Creating Revision Attachment files");
        for (const auto& [attachment, name] : attachments) {
            // The data is fetched inside the callback, when its turn comes, so a failed read is
            // recorded against this name instead of ending the loop.
            Write(name, [&] {
                // A colleague may have put a privileged file in its place since the list was read.
                const auto stored = desktop.Database().First<AttachmentWithData>(AtRow(attachment.recno));
                // A deleted row gives no `stored`. A changed name counts as well as a changed
                // category, since the summary already written lists the file under the name that
                // was read earlier.
                if (!stored || stored->priv_cat != attachment.priv_cat ||
                    stored->inc_filename != attachment.inc_filename) {
                    throw Error(ErrorKind::Outside, ErrorNumber::FileMissing, "It was changed meanwhile.");
                }
                return stored->inc_rawdata;
            });
        }
    }

    QStringList missing;  ///< Each a name with the reason.
    StagedFiles files;

private:
    struct Packaged {
        AttachmentRow attachment;
        QString name;  ///< In the folder.
    };

    // Decides both which files are written and which rows the summary lists, so the two follow the
    // same rule.
    [[nodiscard]] bool IsPackaged(const AttachmentRow& attachment) const {
        return !package.onlyPublicAttachments || attachment.priv_cat == kPublicAccess;
    }

    /// A slot that has no file yet is listed without a name; one that the package leaves out, not at all.
    [[nodiscard]] std::optional<QString> NameInFolder(const AttachmentRow& row) const {
        if (!IsPackaged(row)) {
            return std::nullopt;
        }
        // Matched by record number, because two attachments may be stored under the same file
        // name.
        const auto packaged = std::ranges::find(attachments, row.recno,
                                                [](const Packaged& file) { return file.attachment.recno; });
        if (packaged != attachments.end()) {
            return packaged->name;
        }
        // A row that has a file name but no entry in the list was, for instance, added after the
        // constructor read the attachments. It is left out of the summary, since the folder will
        // not hold its file.
        return row.inc_filename.trimmed().isEmpty() ? std::optional(QString()) : std::nullopt;
    }

    bool WriteDocument(const QString& name, const std::function<std::optional<RichDocument>()>& generate) {
        return Write(name, [&] {
            // An empty result becomes an Error here, so that Write records it like any other file
            // that could not be made.
            const auto document = generate();
            if (!document) {
                throw Error(ErrorKind::Outside, ErrorNumber::FileMissing,
                            "The database lacks its template, or the filing.");
            }
            // The qualifier is needed: inside the class, the member of the same name hides the
            // free function.
            return zq::WriteDocument(*document, DocumentFormat::Word);
        });
    }

    bool Write(const QString& name, const std::function<QByteArray()>& content) {
        return CatchOutside(
            [&] {
                // Looks at the final place, not the staging one, so that an obstacle is found now
                // and not when the files are moved. An ordinary file of that name passes.
                if (const QFileInfo target(PathIn(package.folder, name));
                    target.exists() && !target.isFile()) {
                    throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                                "A folder of that name is in the way.");
                }
                WriteFile(files.Path(name), content());
            },
            [&](const Error& error) { missing << name + ": " + files.AsPlaced(error.Text()); });
    }

    Desktop& desktop;
    const FilingKey filing;
    // Held by reference, so the caller's package must outlive the writer.
    const ReviewPackage& package;
    DistinctNames names;
    QString summaryName;
    QString listingName;
    std::vector<Packaged> attachments;
};

}  // namespace

bool IsUsableBaseName(const QString& baseName) {
    static const QRegularExpression unfit(R"([\\/:*?"<>|\x00-\x1F])");
    // The length is counted in UTF-8 bytes, not characters: 120 letters "ä" of two bytes each just
    // fit, and one more is refused.
    return !baseName.contains(unfit) && baseName.toUtf8().size() <= kLongestBaseName;
}

bool CreateReviewPackage(Desktop& desktop, FilingKey filing, const ReviewPackage& package) {
    Prompter& prompter = desktop.prompter;
    // IsWorkingFolder is asked only about a folder that exists, and `exists` then tells which of
    // the two refusals to show.
    if (const bool exists = QFileInfo(package.folder).isDir();
        !exists || IsWorkingFolder(desktop.app, package.folder)) {
        prompter.Tell(exists ? kWorkingFolder : kNoFolder);
        return false;
    }
    PackageWriter writer(desktop, filing, package);
    // A summary that cannot be written is told with the other files, and its reason, in one message.
    if (!writer.WriteSummary()) {
        desktop.app.Write2Log("Error in generating Summary Report: result file not found - FILE()");
    }
    writer.WriteListing();
    writer.RevisionCopyFileAttach();

    const QString place = "\n\n     " + QDir::toNativeSeparators(package.folder) + "\n\n";
    if (!writer.missing.isEmpty()) {
        prompter.Tell(
            {"Review Package Not Created",
             "The Review Package was not created in the following Folder, which was left as it was: " +
                 place + "These files could not be written:\n" + writer.missing.join('\n'),
             Icon::Stop});
        return false;
    }
    // Reached only with nothing missing. An Error thrown here would go on to the caller, as this
    // function catches none.
    writer.files.PutInPlace();
    prompter.Tell({"Review Package Created",
                   "The Review Package has been created in the following Folder: " + place +
                       "Please make a note of this location.",
                   Icon::Information});
    return true;
}

}  // namespace zq
