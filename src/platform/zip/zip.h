#pragma once

#include <QStringList>

#include <functional>

// Zip archives without folders. Members are streamed, never held in memory. Every failure throws Error and
// leaves the archive, or the target folder, as it was.

namespace zq {

struct ZipOptions {
    /// Written with AES-256; the traditional scheme is read too. Empty for none.
    QString password;
    /// Told how far the whole job is, and which member is in hand (none while packing).
    std::function<void(const QString& member, int percent)> progress;
    /// Unpacking refuses, before it writes anything, members that would hold more bytes than this
    /// together. Zero for no bound.
    quint64 largest = 0;
};

/// Adds files under their bare names, replacing members of those names. Creates the archive when missing.
void AddToZip(const QString& archive, const QStringList& files, const ZipOptions& options = {});

/// Reads every member and compares it with its checksum. Writes nothing.
void TestZip(const QString& archive, const ZipOptions& options = {});

/// Unpacks the members that match a pattern directly into a folder, whatever folders their names hold, and
/// returns their paths. Files of the same names are replaced, all together once every member is whole. Links
/// are left out. An archive with two members beside each other whose names differ only in case is refused.
QStringList Unzip(const QString& archive, const QString& folder, const QString& pattern = "*",
                  const ZipOptions& options = {});

}  // namespace zq
