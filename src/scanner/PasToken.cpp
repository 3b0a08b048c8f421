#include "scanner/PasToken.h"

#include <array>
#include <cstring>

#include "text/Ascii.h"

namespace qm {

namespace {

constexpr const char* kKindNames[] = {
    "tkNone",
#define QM_KEYWORD(name, text) "tk" #name,
#include "scanner/PasKeywords.def"
#undef QM_KEYWORD
#define QM_PAS_KIND(name) "tk" #name,
    QM_PAS_OTHER_KINDS(QM_PAS_KIND)
#undef QM_PAS_KIND
};
static_assert(std::size(kKindNames) == kTokenKindCount);

struct TKeyword {
  const char* Text;
  std::uint8_t Length;
  TPasTokenKind Kind;
};

constexpr TKeyword kKeywords[] = {
#define QM_KEYWORD(name, text) {text, sizeof(text) - 1, tk##name},
#include "scanner/PasKeywords.def"
#undef QM_KEYWORD
};
static_assert(std::size(kKeywords) == kKeywordCount);

constexpr std::uint32_t ConstSum(const char* text) {
  std::uint32_t sum = 0;
  for (; *text != '\0'; ++text) sum += static_cast<unsigned char>(*text);
  return sum;
}

constexpr std::size_t LongestKeyword() {
  std::size_t longest = 0;
  for (const TKeyword& k : kKeywords) longest = k.Length > longest ? k.Length : longest;
  return longest;
}

constexpr std::uint32_t SumBound(bool lowest) {
  std::uint32_t bound = ConstSum(kKeywords[0].Text);
  for (const TKeyword& k : kKeywords) {
    std::uint32_t sum = ConstSum(k.Text);
    if (lowest ? sum < bound : sum > bound) bound = sum;
  }
  return bound;
}

constexpr std::size_t kMaxKeywordLength = LongestKeyword();
constexpr std::uint32_t kMinSum = SumBound(true);
constexpr std::uint32_t kMaxSum = SumBound(false);
constexpr int kMaxCandidates = 3;

// The keywords that share one character sum, as indices into kKeywords.
struct TBucket {
  std::uint8_t Count = 0;
  std::uint8_t Index[kMaxCandidates] = {};
};

// One bucket per possible sum of a keyword; built by the compiler, which
// rejects a table where more than three keywords share a sum.
constexpr auto kBuckets = [] {
  std::array<TBucket, kMaxSum - kMinSum + 1> buckets{};
  for (std::size_t i = 0; i < std::size(kKeywords); ++i) {
    TBucket& bucket = buckets[ConstSum(kKeywords[i].Text) - kMinSum];
    if (bucket.Count == kMaxCandidates) throw "more than three keywords share a sum";
    bucket.Index[bucket.Count++] = static_cast<std::uint8_t>(i);
  }
  return buckets;
}();

}  // namespace

const char* TokenKindName(TPasTokenKind kind) {
  return kind < kTokenKindCount ? kKindNames[kind] : "?";
}

std::string TPasToken::Text() const { return std::string(View()); }

TPasTokenKind ClassifyWord(const char* word, std::int32_t length) {
  // A word longer than every keyword needs no further look.
  if (length <= 0 || static_cast<std::size_t>(length) > kMaxKeywordLength) return tkIdentifier;
  char upper[kMaxKeywordLength];
  for (std::int32_t i = 0; i < length; ++i) upper[i] = AsciiUpper(word[i]);
  const std::uint32_t sum = KeywordHash(std::string_view(upper, static_cast<std::size_t>(length)));
  if (sum < kMinSum || sum > kMaxSum) return tkIdentifier;
  const TBucket& bucket = kBuckets[sum - kMinSum];
  for (int i = 0; i < bucket.Count; ++i) {
    const TKeyword& candidate = kKeywords[bucket.Index[i]];
    if (candidate.Length == length && std::memcmp(candidate.Text, upper, candidate.Length) == 0)
      return candidate.Kind;
  }
  return tkIdentifier;
}

}  // namespace qm
