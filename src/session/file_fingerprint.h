// What a project file on disk looked like when the editor last opened or saved it, to notice
// another program changing it before a save would overwrite that change.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace kpx::session {

struct FileFingerprint {
  bool exists = false;
  qint64 size = 0;
  qint64 mtimeNs = 0;   // modification time, nanoseconds since the epoch
  QByteArray sha256;    // of the content; empty when the file could not be read

  bool operator==(const FileFingerprint&) const = default;
};

// The file as it is now; `exists` false (and the rest empty) when there is nothing at `path`.
FileFingerprint fingerprintOf(const QString& path);

// True when the file at `path` is no longer the one `known` describes: its size, modification time
// or content differ, it appeared, or it vanished. The content is only read when size and time agree.
bool changedOnDisk(const FileFingerprint& known, const QString& path);

}  // namespace kpx::session
