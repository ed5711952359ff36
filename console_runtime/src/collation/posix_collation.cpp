#include "collation/posix_collation.hpp"

#include <clocale>
#include <cstring>
#include <string_view>

#include "collation/glibc/strcoll_agreement.hpp"
#include "text_internals.hpp"

namespace console_runtime {

namespace {

// The C locale and its UTF-8 sibling collate by byte value, a NUL lowest:
// then the texts are compared where they stand, however long they are.
bool ordersByBytes(std::string_view localeName) {
  return localeName == "C" || localeName == "POSIX" || localeName == "C.UTF-8" || localeName == "C.utf8";
}

int byteOrder(std::string_view a, std::string_view b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// `text` up to its first NUL, terminated: where it stands when it is
// followed by a NUL (strcoll stops at the first anyway), else a copy in
// `piece`; nullptr without memory.
const char* terminatedPiece(CollationText text, Text& piece) {
  if (TextInternals::terminated(text)) return text.bytes().data();
  piece.clear();
  return piece.append(text.bytes().substr(0, text.bytes().find('\0'))) ? piece.terminated() : nullptr;
}

}  // namespace

void PosixCollation::load() {
  const char* name = std::setlocale(LC_COLLATE, "");
  byBytes_ = name == nullptr || ordersByBytes(name);
  loaded_ = true;
}

// Taken at the first long comparison, and only if they order as strcoll
// does here.
bool PosixCollation::tablesAgree() {
  if (tables_ == Tables::untried)
    tables_ = tableOrder_.load() && ordersAsStrcoll(tableOrder_) ? Tables::agree : Tables::unusable;
  return tables_ == Tables::agree;
}

std::optional<int> PosixCollation::localeOrder(CollationText a, CollationText b) {
  if (!loaded_) load();
  if (byBytes_) return byteOrder(a.bytes(), b.bytes());
  return orderByPieces(a, b);
}

// Texts that may hold NUL bytes: the pieces between NULs are collated one
// after the other, a text that runs out first sorts first. Only a text that
// differs from the other nowhere in its first piece is searched for its
// NULs: a long line is normally decided within its first few characters.
std::optional<int> PosixCollation::orderByPieces(CollationText a, CollationText b) {
  while (true) {
    int order;
    if ((a.bytes().size() > longestShort || b.bytes().size() > longestShort) && tablesAgree()) {
      const std::optional<int> byTables = tableOrder_.order(a.bytes(), b.bytes());
      if (!byTables) return std::nullopt;
      order = *byTables;
    } else {
      const char* pieceA = terminatedPiece(a, pieceA_);
      const char* pieceB = terminatedPiece(b, pieceB_);
      if (pieceA == nullptr || pieceB == nullptr) return std::nullopt;
      order = std::strcoll(pieceA, pieceB);
    }
    if (order != 0) return order < 0 ? -1 : 1;
    const auto endA = a.bytes().find('\0');
    const auto endB = b.bytes().find('\0');
    if (endA == std::string_view::npos || endB == std::string_view::npos) {
      if (endA == endB) return 0;
      return endA == std::string_view::npos ? -1 : 1;
    }
    a = TextInternals::withoutPrefix(a, endA + 1);
    b = TextInternals::withoutPrefix(b, endB + 1);
  }
}

namespace {
constinit PosixCollation theCollation;
}  // namespace

Collation& systemCollation() { return theCollation; }

}  // namespace console_runtime
