#include "reference_collation.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "collation/glibc/run_rule.hpp"

namespace console_runtime {

namespace {

// One element's weights as delivered, after `count - 1` weightless ones.
struct Delivered {
  const unsigned char* weights;  // a length byte, then the bytes
  std::uint64_t count;
};

std::vector<std::int32_t> elementsOf(const LocaleTables& tables, std::string_view text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = at + text.size();
  std::vector<std::int32_t> values;
  while (at != end && *at != 0) {
    const CollationElement element = tables.uncachedElement(at, end);
    values.push_back(element.value);
    at += element.length;
  }
  return values;
}

// The weights of `elements` at `level`, in strcoll's order: forward
// elements as they come, a run compared from the end as the run rule says.
std::vector<Delivered> levelWeights(const LocaleTables& tables, const std::vector<std::int32_t>& elements,
                                    unsigned level) {
  std::vector<Delivered> delivered;
  std::uint64_t weightless = 0;
  const auto deliver = [&](std::int32_t value) {
    const unsigned char* const weights = tables.weights(value, level);
    if (weights[0] == 0) {
      ++weightless;
      return;
    }
    delivered.push_back({weights, weightless + 1});
    weightless = 0;
  };
  const auto backward = [&](std::size_t index) {
    return (tables.rules(elements[index], level) & LocaleTables::backward) != 0;
  };
  std::size_t reread = 0, at = 0;
  while (at < elements.size()) {
    if (!backward(at)) {
      if (tables.weights(elements[at], level)[0] != 0) reread = at + 1;
      deliver(elements[at++]);
      continue;
    }
    std::size_t runEnd = at;
    while (runEnd < elements.size() && backward(runEnd)) ++runEnd;
    const bool forwardEnd = runEnd < elements.size();
    deliver(elements[runEnd - 1]);
    for (std::size_t number = runListFrom(runEnd - at, forwardEnd); number >= 1; --number)
      deliver(elements[reread + number - 1]);
    if (!forwardEnd) break;
    deliver(elements[runEnd]);
    at = reread = runEnd + 1;
  }
  return delivered;
}

// Pairwise: the weight after more weightless elements is greater, then the
// one whose bytes are greater, then the longer; the text whose weights run
// out first is smaller.
int byPositions(const std::vector<Delivered>& a, const std::vector<Delivered>& b) {
  for (std::size_t i = 0;; ++i) {
    if (i == a.size() || i == b.size()) return int{i < a.size()} - int{i < b.size()};
    if (a[i].count != b[i].count) return a[i].count > b[i].count ? 1 : -1;
    const int lengthA = a[i].weights[0], lengthB = b[i].weights[0];
    for (int k = 0; k < std::min(lengthA, lengthB); ++k) {
      if (a[i].weights[1 + k] != b[i].weights[1 + k]) return a[i].weights[1 + k] - b[i].weights[1 + k];
    }
    if (lengthA != lengthB) return lengthA - lengthB;
  }
}

// The weight bytes one after the other, as one string per text.
int byWeights(const std::vector<Delivered>& a, const std::vector<Delivered>& b) {
  const auto joined = [](const std::vector<Delivered>& weights) {
    std::basic_string<unsigned char> bytes;
    for (const Delivered& weight : weights) bytes.append(weight.weights + 1, weight.weights[0]);
    return bytes;
  };
  const std::basic_string<unsigned char> bytesA = joined(a), bytesB = joined(b);
  const auto [atA, atB] = std::mismatch(bytesA.begin(), bytesA.end(), bytesB.begin(), bytesB.end());
  if (atA != bytesA.end() && atB != bytesB.end()) return *atA - *atB;
  return int{atA != bytesA.end()} - int{atB != bytesB.end()};
}

}  // namespace

int ReferenceCollation::order(std::string_view a, std::string_view b) const {
  a = a.substr(0, a.find('\0'));
  b = b.substr(0, b.find('\0'));
  if (tables_.levels() == 0) {
    const auto [atA, atB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const auto byteAt = [](std::string_view text, std::string_view::iterator at) {
      return at == text.end() ? 0 : static_cast<unsigned char>(*at);
    };
    return byteAt(a, atA) - byteAt(b, atB);
  }
  if (a.empty() || b.empty()) return int{!a.empty()} - int{!b.empty()};
  const std::vector<std::int32_t> elementsA = elementsOf(tables_, a), elementsB = elementsOf(tables_, b);
  for (unsigned level = 0; level < tables_.levels(); ++level) {
    // Positions count by the rule set of the first text's first element,
    // at the first level by rule set 0's.
    const bool position = (tables_.rules(level == 0 ? 0 : elementsA[0], level) & LocaleTables::position) != 0;
    const std::vector<Delivered> weightsA = levelWeights(tables_, elementsA, level),
                                 weightsB = levelWeights(tables_, elementsB, level);
    const int order = position ? byPositions(weightsA, weightsB) : byWeights(weightsA, weightsB);
    if (order != 0) return order;
  }
  return 0;
}

}  // namespace console_runtime
