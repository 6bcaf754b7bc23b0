// Password digests with the toolkit's PBKDF2 and a salt from the system's
// random source.
#include "app/login/password_digest.h"

#include "platform/rtl/string_utils.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>
#include <QtNetwork/QPasswordDigestor>

#include <array>

namespace {

const QLatin1String kScheme("pbkdf2-sha256");
// What a login can wait for with this implementation; a stored text keeps
// its own count, so raising this one converts nothing.
constexpr int kIterations = 200000;
// The length is not part of the stored text, unlike the iterations. Changing it would make every
// digest already stored fail, because MatchPassword derives keys of this length for old texts too.
constexpr int kKeyBytes = 32;

struct TStoredDigest {
  int iterations = 0;
  QByteArray salt;
  QByteArray check;
};

// Strict decoding: a character outside base64 gives nullopt instead of being skipped, and so does
// a text that decodes to nothing.
std::optional<QByteArray> FromBase64(const QString& text) {
  const QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
  return decoded.decoded;
}

// The base64 alphabet has no '$', so a digest splits into exactly four parts. Whatever fails here
// is treated as clear text by IsClearTextPassword and MatchPassword, not as an error.
std::optional<TStoredDigest> ParseDigest(const QString& stored) {
  const QStringList parts = stored.split(u'$');
  if (parts.size() != 4 || parts[0] != kScheme) return std::nullopt;
  bool counted = false;
  // A count that is no number or overflows int leaves counted false.
  const int iterations = parts[1].toInt(&counted);
  const std::optional<QByteArray> salt = FromBase64(parts[2]);
  const std::optional<QByteArray> check = FromBase64(parts[3]);
  if (!counted || iterations < 1 || !salt || !check) return std::nullopt;
  return TStoredDigest{iterations, *salt, *check};
}

QByteArray DeriveKey(const QString& password, const QByteArray& salt, int iterations) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                            kKeyBytes);
}

QByteArray CheckOf(const QByteArray& key) { return QCryptographicHash::hash(key, QCryptographicHash::Sha256); }

// Looks at every byte, so the time taken does not tell where two checks part.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Differences gather in one byte: 0x41 ^ 0x41 adds nothing, while 0x41 ^ 0x43 sets 0x02, which
  // no later byte can clear.
  for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

QByteArray FreshSalt() {
  // Four 32-bit words make a salt of 16 bytes.
  std::array<quint32, 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
  return QByteArray(reinterpret_cast<const char*>(words.data()), static_cast<qsizetype>(sizeof words));
}

}  // namespace

TPasswordDigest DigestPassword(const QString& password) {
  if (password.isEmpty()) return {};
  // With a new salt for each call, the same password digested twice gives two different texts and
  // two different keys.
  const QByteArray salt = FreshSalt();
  const QByteArray key = DeriveKey(password, salt, kIterations);
  const QString stored = QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                                     QString::fromLatin1(CheckOf(key).toBase64())}
                             .join(u'$');
  return {stored, key};
}

bool IsClearTextPassword(const QString& stored) { return !stored.isEmpty() && !ParseDigest(stored); }

// Three results must be kept apart: nullopt is a refusal, an empty key is a match without a login
// key, and a filled key is a match against a digest. Callers therefore test the optional, not the
// key.
std::optional<QByteArray> MatchPassword(const QString& stored, const QString& password) {
  if (password.isEmpty()) return stored.isEmpty() ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
  if (const std::optional<TStoredDigest> digest = ParseDigest(stored)) {
    // Salt and count come from the stored text, so a digest made with another kIterations still
    // matches.
    QByteArray key = DeriveKey(password, digest->salt, digest->iterations);
    if (SameBytes(CheckOf(key), digest->check)) return key;
    return std::nullopt;
  }
  // Clear text of an older file: the blanks stored around it never counted.
  if (!stored.isEmpty() && Trim(stored) == password) return QByteArray();
  return std::nullopt;
}

// One SHA-256 replaces the whole derivation here, so checking a saved key is quick. Clear text and
// an empty stored text have no digest and match no key.
bool MatchLoginKey(const QString& stored, const QByteArray& key) {
  const std::optional<TStoredDigest> digest = ParseDigest(stored);
  return digest && !key.isEmpty() && SameBytes(CheckOf(key), digest->check);
}
