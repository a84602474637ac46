// The project file's fingerprint, from Qt's SHA-256.
#include "print/content_fingerprint.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

namespace kpx::print {

std::string contentFingerprint(std::span<const std::uint8_t> bytes) {
  const QByteArray digest = QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
      QCryptographicHash::Sha256);
  // Two hex digits per byte, so 12 digits cover the digest's first 6 of 32 bytes; empty input
  // still gives 12.
  return digest.toHex().left(12).toStdString();
}

std::string fileFingerprint(const std::string& path) {
  QFile file(QString::fromStdString(path));
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Without QIODevice::Text no line ends are translated, so the result equals contentFingerprint
  // over the same bytes.
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return {};
  return hash.result().toHex().left(12).toStdString();
}

}  // namespace kpx::print
