#pragma once

#include <QString>
#include <QStringList>

#include "framework/prompter.h"
#include "platform/os/clock.h"

namespace zq {

/// A text as one line of the log: line breaks and other control characters are written as escapes ("\\n",
/// "\\r", "\\t", "\\x1b", "\\u2028"), so that no text from outside (a file comment of the server, a file
/// name, a reply) can begin a line that looks like a record of its own. Backslashes stay as they are, since
/// the server's paths are written with them.
[[nodiscard]] QString LogText(const QString& text);

/// What each of the two programs has from its first moment: its folder, its user, its log and its settings.
class AppMisc {
public:
    static constexpr auto kStarter = "ZQSTART";
    static constexpr auto kMainProgram = "ZEMBTARIFF";
    /// Beside the two, the program that draws the metafile pictures of documents from outside.
    static constexpr auto kMetafileProgram = "ZQMETAFILE";
    static constexpr auto kDownloadFolder = "tmpdown";
    /// Where a new starter waits until the main program installs it.
    static constexpr auto kStagingFolder = "specupdate";
    static constexpr auto kLogFile = "ZEMBTARIFF.log";
    static constexpr auto kInfoFile = "ZEMBTARIFFinfo.sys";
    static constexpr auto kDispFile = "ZQdisp.sys";
    static constexpr auto kSearchSettingsFile = "ZQsettings.sys";

    AppMisc(QString programFolder, QString userId, Clock& clock, Prompter& prompter);

    /// The path of a file or folder in the program folder, found without regard to case.
    [[nodiscard]] QString Path(const QString& name) const;
    /// The same for a working folder such as "temp", which is created when missing.
    [[nodiscard]] QString Folder(const QString& name) const;

    /// Appends a line with the time to the log. The text stays on that one line (see LogText).
    void Write2Log(const QString& text) const;
    /// The same for several lines that tell of one moment, in one write.
    void Write2Log(const QStringList& lines) const;
    /// Appends to the log as it stands, for the layout of blocks: whatever comes from outside goes through
    /// LogText first. A log that cannot be written never stops the work it describes.
    void AppendToLog(const QString& text) const;

    /// A tag of the info file, read afresh each time. Passwords are stored protected; one that another user
    /// stored reads as empty.
    [[nodiscard]] QString Info(const QString& tag) const;
    void SetInfo(const QString& tag, const QString& value) const;

    /// The folder that the info file names for the database; empty on a new desktop.
    [[nodiscard]] QString DatabaseFolder() const;
    void SetDatabaseFolder(const QString& folder) const;

    Clock& clock;
    Prompter& prompter;
    const QString cStartDir;  ///< The program folder.
    const QString cUserID;
    QString cAppCaption;
    bool lAppOK2Run = true;  ///< False in restricted mode.
};

}  // namespace zq
