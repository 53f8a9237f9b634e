#pragma once

#include <zip.h>

#include <QString>

#include <exception>

// A file as a zip member, deflated on several threads.

namespace zq {

/// A source for the archive that gives the file's bytes deflated, with their checksum once all are read. A
/// fault while reading the file fails the archive's write and is left in `fault`, which must outlive the
/// source. Null when the library cannot make a source; the archive's error says why.
[[nodiscard]] zip_source_t* DeflatedFile(zip_t* archive, const QString& file, int level,
                                         std::exception_ptr& fault);

}  // namespace zq
