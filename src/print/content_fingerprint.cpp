// The project file's fingerprint, from Qt's SHA-256.
#include "print/content_fingerprint.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace kpx::print {

std::string contentFingerprint(std::span<const std::uint8_t> bytes) {
  const QByteArray digest = QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
      QCryptographicHash::Sha256);
  return digest.toHex().left(12).toStdString();
}

}  // namespace kpx::print
