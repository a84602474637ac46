// Whole-file reads and writes for the widget tests' project files.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kpx::test {

// The file's bytes, empty when it cannot be read.
inline QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True when every byte was written.
inline bool writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace kpx::test
