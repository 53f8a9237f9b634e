#include "platform/zip/zip.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStorageInfo>

#include <cerrno>
#include <exception>
#include <memory>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/zip/deflated_file.h"

namespace zq {
namespace {

constexpr zip_uint32_t kCompressionLevel = 5;
constexpr qsizetype kChunkSize = 256 * 1024;
constexpr double kProgressStep = 0.01;

struct Member {
    zip_uint64_t index = 0;
    QString name;  ///< Without its folders.
    bool inFolder = false;
    quint64 size = 0;
    QDateTime modified;
};

ErrorNumber NumberOf(const zip_error_t& error) {
    switch (zip_error_code_zip(&error)) {
        case ZIP_ER_NOENT:
            return ErrorNumber::FileMissing;
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
            return ErrorNumber::CannotRead;
        case ZIP_ER_WRITE:
        case ZIP_ER_CLOSE:
        case ZIP_ER_RENAME:
        case ZIP_ER_TMPOPEN:
            return zip_error_code_system(&error) == ENOSPC ? ErrorNumber::DiskFull : ErrorNumber::CannotWrite;
        default:
            return ErrorNumber::BadFormat;
    }
}

/// An open archive. What is added to it is dropped unless it is committed.
class Archive {
public:
    using Sink = std::function<void(QByteArrayView)>;

    Archive(const QString& path, int flags, const ZipOptions& options)
        : path(path), password(options.password.toUtf8()), progress(options.progress) {
        int code = 0;
        handle.reset(zip_open(QFile::encodeName(path).constData(), flags, &code));
        if (!handle) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const auto forget = qScopeGuard([&] { zip_error_fini(&error); });
            // The library reads the place of an archive it is to create, and calls what stops it there a
            // failed read; for the user it is the write that failed.
            const bool creating = (flags & ZIP_CREATE) != 0 && !QFileInfo::exists(path);
            if (creating && zip_error_code_system(&error) != 0 &&
                (code == ZIP_ER_READ || code == ZIP_ER_OPEN)) {
                const int reason = zip_error_code_system(&error);
                throw Error(ErrorKind::Outside,
                            reason == ENOSPC ? ErrorNumber::DiskFull : ErrorNumber::CannotWrite,
                            QString("Could not write %1: %2")
                                .arg(path, QString::fromStdString(std::generic_category().message(reason))),
                            path);
            }
            Fail(&error);
        }
    }

    void Add(const QString& file) {
        if (!QFileInfo(file).isFile()) {
            throw Error(ErrorKind::Outside, ErrorNumber::FileMissing, QString("%1 does not exist.").arg(file),
                        file);
        }
        zip_source_t* source = DeflatedFile(handle.get(), file, kCompressionLevel, callbackFault);
        Check(source != nullptr);
        const zip_int64_t index = zip_file_add(handle.get(), qUtf8Printable(QFileInfo(file).fileName()),
                                               source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
        }
        Check(index >= 0);
        Check(zip_set_file_compression(handle.get(), index, ZIP_CM_DEFLATE, kCompressionLevel) == 0);
        Check(password.isEmpty() ||
              zip_file_set_encryption(handle.get(), index, ZIP_EM_AES_256, password.constData()) == 0);
    }

    void Commit() {
        // The library calls back from C, through which nothing may be thrown: a fault of the callback stops
        // the work and is thrown once the library has returned.
        zip_register_progress_callback_with_state(
            handle.get(), kProgressStep,
            [](zip_t*, double done, void* self) {
                auto& archive = *static_cast<Archive*>(self);
                try {
                    archive.Report({}, done);
                } catch (...) {
                    archive.callbackFault = std::current_exception();
                }
            },
            nullptr, this);
        zip_register_cancel_callback_with_state(
            handle.get(),
            [](zip_t*, void* self) { return static_cast<Archive*>(self)->callbackFault ? 1 : 0; }, nullptr,
            this);
        const bool closed = zip_close(handle.get()) == 0;
        if (callbackFault) {
            std::rethrow_exception(std::exchange(callbackFault, nullptr));
        }
        Check(closed);
        std::ignore = handle.release();
        Report({}, 1);
    }

    /// The plain files among the members.
    [[nodiscard]] std::vector<Member> Members() {
        std::vector<Member> members;
        for (zip_int64_t index = 0; index < zip_get_num_entries(handle.get(), 0); ++index) {
            zip_stat_t stat;
            Check(zip_stat_index(handle.get(), index, 0, &stat) == 0);
            const QString stored = QString::fromUtf8(stat.name);
            if (const QString name = PlainFileName(stored); !name.isEmpty() && !IsLink(index)) {
                members.push_back(
                    {stat.index, name, name != stored, stat.size, QDateTime::fromSecsSinceEpoch(stat.mtime)});
            }
        }
        return members;
    }

    /// Announces what will be read, which is what progress is measured against. Returns its size.
    double Expect(const std::vector<Member>& members) {
        for (const Member& member : members) {
            bytesExpected += static_cast<double>(member.size);
        }
        return bytesExpected;
    }

    void Read(const Member& member, const Sink& sink) {
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen_index_encrypted(handle.get(), member.index, 0,
                                      password.isEmpty() ? nullptr : password.constData()),
            zip_fclose);
        Check(file != nullptr);
        quint64 length = 0;
        zip_int64_t got = 0;
        do {
            got = zip_fread(file.get(), chunk.data(), chunk.size());
            if (got < 0) {
                Fail(zip_file_get_error(file.get()));
            }
            length += got;
            if (length > member.size || (got == 0 && length < member.size)) {
                throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                            QString("%1: %2 does not have the size it claims.").arg(path, member.name), path);
            }
            sink(QByteArrayView(chunk).first(got));
            bytesRead += static_cast<double>(got);
            Report(member.name, bytesExpected > 0 ? bytesRead / bytesExpected : 1);
        } while (got > 0);
    }

private:
    bool IsLink(zip_uint64_t index) {
        constexpr zip_uint32_t kKindBits = 0170000;
        constexpr zip_uint32_t kLinkKind = 0120000;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        Check(zip_file_get_external_attributes(handle.get(), index, 0, &system, &attributes) == 0);
        return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kKindBits) == kLinkKind;
    }

    void Report(const QString& member, double done) {
        const std::pair state(member, static_cast<int>(done * 100));
        if (progress && std::exchange(reported, state) != state) {
            progress(state.first, state.second);
        }
    }

    void Check(bool succeeded) const {
        if (!succeeded) {
            Fail(zip_get_error(handle.get()));
        }
    }

    [[noreturn]] void Fail(zip_error_t* error) const {
        throw Error(ErrorKind::Outside, NumberOf(*error),
                    QString("%1: %2").arg(path, zip_error_strerror(error)), path);
    }

    QString path;
    QByteArray password;
    decltype(ZipOptions::progress) progress;
    std::unique_ptr<zip_t, decltype(&zip_discard)> handle{nullptr, zip_discard};
    QByteArray chunk{kChunkSize, '\0'};
    double bytesExpected = 0;
    double bytesRead = 0;
    std::pair<QString, int> reported{{}, -1};
    std::exception_ptr callbackFault;  ///< What a callback or a source threw while the library ran.
};

// Without their folders, several members may have one name; the one that had no folder keeps it. Two members
// beside each other whose names differ only in case would take one file where case does not count, so that
// one of them would be lost: such an archive is refused.
std::vector<Member> Matching(const QString& archive, std::vector<Member> members, const QString& pattern) {
    std::ranges::stable_sort(members, {}, &Member::inFolder);
    std::vector<Member> matching;
    QHash<QString, const Member*> names;
    for (const Member& member : members) {
        if (!MatchesPattern(member.name, pattern)) {
            continue;
        }
        const Member* same = names.value(member.name.toLower());
        if (!same) {
            names.insert(member.name.toLower(), &member);
            matching.push_back(member);
        } else if (!same->inFolder && !member.inFolder) {
            throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                        QString("%1 holds both %2 and %3, whose names differ only in case, so that one would "
                                "take the place of the other. Nothing was unpacked.")
                            .arg(archive, same->name, member.name),
                        archive);
        }
    }
    return matching;
}

void Extract(Archive& archive, const Member& member, const QString& path) {
    QFile file(path);
    // What the archive's own reading left in errno is no reason for a failed write.
    const auto check = [&](const auto& step) {
        errno = 0;
        if (!step()) {
            FailToWrite(file);
        }
    };
    check([&] { return file.open(QIODevice::WriteOnly); });
    archive.Read(member, [&](QByteArrayView bytes) {
        check([&] { return file.write(bytes.data(), bytes.size()) == bytes.size(); });
    });
    check([&] { return file.flush(); });
    file.setFileTime(member.modified, QFileDevice::FileModificationTime);
}

}  // namespace

void AddToZip(const QString& archive, const QStringList& files, const ZipOptions& options) {
    if (files.isEmpty()) {
        throw Error(ErrorKind::Outside, ErrorNumber::FileMissing,
                    QString("There is nothing to put into %1.").arg(archive), archive);
    }
    // The library writes the new archive beside the old and renames it into place without a sync, so
    // that a power cut just after could leave an empty file where a good archive stood, or a backup that
    // the user was told of. It writes among staged files instead, which are on the disk before any takes
    // the place of a file. An archive that is added to is copied there whole first: the one of that name
    // in any case, since that is the one it replaces.
    const QFileInfo place(archive);
    StagedFiles staging(place.absolutePath());
    staging.WriteAndPlace([&] {
        const QString staged = staging.Path(place.fileName());
        if (QFile old(PathIn(place.absolutePath(), place.fileName())); old.exists()) {
            errno = 0;
            if (!old.copy(staged)) {
                FailToWrite(old);
            }
        }
        Archive zip(staged, ZIP_CREATE, options);
        for (const QString& file : files) {
            zip.Add(file);
        }
        zip.Commit();
    });
}

void TestZip(const QString& archive, const ZipOptions& options) {
    Archive zip(archive, ZIP_RDONLY, options);
    const std::vector<Member> members = zip.Members();
    zip.Expect(members);
    for (const Member& member : members) {
        zip.Read(member, [](QByteArrayView) {});
    }
}

QStringList Unzip(const QString& archive, const QString& folder, const QString& pattern,
                  const ZipOptions& options) {
    Archive zip(archive, ZIP_RDONLY, options);
    const std::vector<Member> members = Matching(archive, zip.Members(), pattern);
    // A member proves sound only at its last byte, so none takes its place before all have been read; and
    // the old files stay until every member can take its place.
    StagedFiles staging(folder);
    const double size = zip.Expect(members);
    // Reading stops at the size that a member claims, so what is written stays within the bound.
    if (options.largest > 0 && size > static_cast<double>(options.largest)) {
        throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                    QString("%1 would unpack to %2 bytes, more than the %3 that it may.")
                        .arg(archive)
                        .arg(size, 0, 'f', 0)
                        .arg(options.largest),
                    archive);
    }
    if (const qint64 room = QStorageInfo(folder).bytesAvailable();
        size > static_cast<double>(room) && room >= 0) {
        throw Error(ErrorKind::Outside, ErrorNumber::DiskFull,
                    QString("There is no room in %1 for %2.").arg(folder, archive), folder);
    }
    for (const Member& member : members) {
        Extract(zip, member, staging.Path(member.name));
    }
    return staging.PutInPlace();
}

}  // namespace zq
