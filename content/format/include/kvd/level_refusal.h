// What a level reader answers: which record, which field, which value, and
// why (a reader's own enumeration of its rules, kNone when it took the level).
// The readers of the games' level records, their generators and their tests
// share it.
#pragma once

#include <cstdint>
#include <string>

namespace kvd {

template <class Why>
struct LevelRefusal {
  Why why;
  int member;         // the member of the groups the records are (given by the caller)
  const char* field;  // the field at fault (nullptr for a level taken)
  int at;             // the cell or entry at fault, -1 for the record
  int64_t value;      // the value at fault
};

// Keeps a refusal in *out (when given) and answers false, for a reader's
// "return Refuse(...)".
template <class Why>
inline bool Refuse(LevelRefusal<Why>* out, int member, Why why, const char* field, int at, int64_t value) {
  if (out) *out = LevelRefusal<Why>{why, member, field, at, value};
  return false;
}

// "<noun> 3, tile code [281] = 40: <reason>", or "taken" for a level taken.
template <class Why>
inline std::string DescribeLevelRefusal(const char* noun, const LevelRefusal<Why>& r, const char* reason) {
  if (r.why == Why::kNone) return "taken";
  std::string s = std::string(noun) + " " + std::to_string(r.member) + ", " + (r.field ? r.field : "record");
  if (r.at >= 0) s += " [" + std::to_string(r.at) + "]";
  s += " = " + std::to_string(r.value) + ": " + reason;
  return s;
}

}  // namespace kvd
