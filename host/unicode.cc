/*
 * Turns UTF-8 text into code points and folds single code points to one letter case, so that names
 * can be compared without regard to case. DecodeUtf8 checks and decodes in one pass and can record
 * where each character ends in bytes. Utf8CharactersIn counts with those ends, and the name
 * comparison decodes first and then passes each character to SimpleCaseFold. Folding looks up a
 * constant sorted table of runs, and no state is kept between calls.
 */
#include "host/unicode.h"

#include <algorithm>
#include <iterator>

namespace host {

std::size_t Utf8CharactersIn(std::string_view text, std::size_t bytes) {
  std::u32string chars, ends;
  // The whole text decides, not just its first `bytes` bytes: one bad byte behind them still makes
  // every byte count as a character.
  if (!DecodeUtf8(text, chars, &ends)) return bytes;
  // A character counts only when its last byte lies within `bytes`. For ÄÖ the ends are 2 and 4,
  // so 3 bytes give 1 character. A `bytes` beyond the text gives all its characters.
  std::size_t count = 0;
  while (count < ends.size() && ends[count] <= bytes) ++count;
  return count;
}

bool DecodeUtf8(std::string_view text, std::u32string& chars, std::u32string* ends) {
  chars.clear();
  if (ends) ends->clear();
  for (std::size_t i = 0; i < text.size();) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    // The lead byte alone gives the length, and 0 marks a byte that cannot start a character. C0
    // and C1 could only begin overlong forms of ASCII, so two-byte characters need no check for
    // the shortest form below.
    std::size_t length = lead < 0x80   ? 1
                         : lead < 0xC2 ? 0
                         : lead < 0xE0 ? 2
                         : lead < 0xF0 ? 3
                         : lead < 0xF5 ? 4
                                       : 0;
    // This must come before the continuation bytes are read, as it keeps i + k inside the text.
    // After a failure `chars` and `ends` still hold what was decoded so far; Fold clears both
    // before it falls back to bytes.
    if (length == 0 || i + length > text.size()) return false;
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. C3 84 gives 3, then 3 << 6 | 4 = 0xC4, which is Ä.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      c = c << 6 | (byte(i + k) & 0x3F);
    }
    // The shortest form only, and no surrogate halves.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return false;
    chars.push_back(c);
    i += length;
    // `i` is already past the character here, so ends[n] belongs to chars[n] and the last end
    // equals the text size.
    if (ends) ends->push_back(static_cast<char32_t>(i));
  }
  return true;
}

namespace {

// Runs of characters that fold by the same distance: every character from First to Last, or
// every second one when Step is 2 (the upper-case letters of alternating pairs). Made from the
// simple foldings (status C and S) of Unicode's case folding data for the Latin-1 Supplement,
// Latin Extended-A and -B, Greek and Coptic, Cyrillic and its Supplement, Armenian, Latin
// Extended Additional, Greek Extended, the Ohm, Kelvin and Angstrom signs and the fullwidth
// Latin capitals. ASCII is handled before the table.
struct FoldRun {
  char32_t First;
  char32_t Last;
  // Signed, as some letters fold downwards: 0x0178 - 121 = 0xFF.
  int Delta;
  // Used as a divisor in the lookup, so it must not be 0.
  int Step;
};

// The runs must stay sorted by First and must not overlap, because the lookup is a binary search
// that examines a single run.
constexpr FoldRun kFoldRuns[] = {
    {0x00B5, 0x00B5, 775, 1},   {0x00C0, 0x00D6, 32, 1},    {0x00D8, 0x00DE, 32, 1},
    {0x0100, 0x012E, 1, 2},     {0x0132, 0x0136, 1, 2},     {0x0139, 0x0147, 1, 2},
    {0x014A, 0x0176, 1, 2},     {0x0178, 0x0178, -121, 1},  {0x0179, 0x017D, 1, 2},
    {0x017F, 0x017F, -268, 1},  {0x0181, 0x0181, 210, 1},   {0x0182, 0x0184, 1, 2},
    {0x0186, 0x0186, 206, 1},   {0x0187, 0x0187, 1, 1},     {0x0189, 0x018A, 205, 1},
    {0x018B, 0x018B, 1, 1},     {0x018E, 0x018E, 79, 1},    {0x018F, 0x018F, 202, 1},
    {0x0190, 0x0190, 203, 1},   {0x0191, 0x0191, 1, 1},     {0x0193, 0x0193, 205, 1},
    {0x0194, 0x0194, 207, 1},   {0x0196, 0x0196, 211, 1},   {0x0197, 0x0197, 209, 1},
    {0x0198, 0x0198, 1, 1},     {0x019C, 0x019C, 211, 1},   {0x019D, 0x019D, 213, 1},
    {0x019F, 0x019F, 214, 1},   {0x01A0, 0x01A4, 1, 2},     {0x01A6, 0x01A6, 218, 1},
    {0x01A7, 0x01A7, 1, 1},     {0x01A9, 0x01A9, 218, 1},   {0x01AC, 0x01AC, 1, 1},
    {0x01AE, 0x01AE, 218, 1},   {0x01AF, 0x01AF, 1, 1},     {0x01B1, 0x01B2, 217, 1},
    {0x01B3, 0x01B5, 1, 2},     {0x01B7, 0x01B7, 219, 1},   {0x01B8, 0x01B8, 1, 1},
    {0x01BC, 0x01BC, 1, 1},     {0x01C4, 0x01C4, 2, 1},     {0x01C5, 0x01C5, 1, 1},
    {0x01C7, 0x01C7, 2, 1},     {0x01C8, 0x01C8, 1, 1},     {0x01CA, 0x01CA, 2, 1},
    {0x01CB, 0x01DB, 1, 2},     {0x01DE, 0x01EE, 1, 2},     {0x01F1, 0x01F1, 2, 1},
    {0x01F2, 0x01F4, 1, 2},     {0x01F6, 0x01F6, -97, 1},   {0x01F7, 0x01F7, -56, 1},
    {0x01F8, 0x021E, 1, 2},     {0x0220, 0x0220, -130, 1},  {0x0222, 0x0232, 1, 2},
    {0x023A, 0x023A, 10795, 1}, {0x023B, 0x023B, 1, 1},     {0x023D, 0x023D, -163, 1},
    {0x023E, 0x023E, 10792, 1}, {0x0241, 0x0241, 1, 1},     {0x0243, 0x0243, -195, 1},
    {0x0244, 0x0244, 69, 1},    {0x0245, 0x0245, 71, 1},    {0x0246, 0x024E, 1, 2},
    {0x0345, 0x0345, 116, 1},   {0x0370, 0x0372, 1, 2},     {0x0376, 0x0376, 1, 1},
    {0x037F, 0x037F, 116, 1},   {0x0386, 0x0386, 38, 1},    {0x0388, 0x038A, 37, 1},
    {0x038C, 0x038C, 64, 1},    {0x038E, 0x038F, 63, 1},    {0x0391, 0x03A1, 32, 1},
    {0x03A3, 0x03AB, 32, 1},    {0x03C2, 0x03C2, 1, 1},     {0x03CF, 0x03CF, 8, 1},
    {0x03D0, 0x03D0, -30, 1},   {0x03D1, 0x03D1, -25, 1},   {0x03D5, 0x03D5, -15, 1},
    {0x03D6, 0x03D6, -22, 1},   {0x03D8, 0x03EE, 1, 2},     {0x03F0, 0x03F0, -54, 1},
    {0x03F1, 0x03F1, -48, 1},   {0x03F4, 0x03F4, -60, 1},   {0x03F5, 0x03F5, -64, 1},
    {0x03F7, 0x03F7, 1, 1},     {0x03F9, 0x03F9, -7, 1},    {0x03FA, 0x03FA, 1, 1},
    {0x03FD, 0x03FF, -130, 1},  {0x0400, 0x040F, 80, 1},    {0x0410, 0x042F, 32, 1},
    {0x0460, 0x0480, 1, 2},     {0x048A, 0x04BE, 1, 2},     {0x04C0, 0x04C0, 15, 1},
    {0x04C1, 0x04CD, 1, 2},     {0x04D0, 0x052E, 1, 2},     {0x0531, 0x0556, 48, 1},
    {0x1E00, 0x1E94, 1, 2},     {0x1E9B, 0x1E9B, -58, 1},   {0x1E9E, 0x1E9E, -7615, 1},
    {0x1EA0, 0x1EFE, 1, 2},     {0x1F08, 0x1F0F, -8, 1},    {0x1F18, 0x1F1D, -8, 1},
    {0x1F28, 0x1F2F, -8, 1},    {0x1F38, 0x1F3F, -8, 1},    {0x1F48, 0x1F4D, -8, 1},
    {0x1F59, 0x1F5F, -8, 2},    {0x1F68, 0x1F6F, -8, 1},    {0x1F88, 0x1F8F, -8, 1},
    {0x1F98, 0x1F9F, -8, 1},    {0x1FA8, 0x1FAF, -8, 1},    {0x1FB8, 0x1FB9, -8, 1},
    {0x1FBA, 0x1FBB, -74, 1},   {0x1FBC, 0x1FBC, -9, 1},    {0x1FBE, 0x1FBE, -7173, 1},
    {0x1FC8, 0x1FCB, -86, 1},   {0x1FCC, 0x1FCC, -9, 1},    {0x1FD8, 0x1FD9, -8, 1},
    {0x1FDA, 0x1FDB, -100, 1},  {0x1FE8, 0x1FE9, -8, 1},    {0x1FEA, 0x1FEB, -112, 1},
    {0x1FEC, 0x1FEC, -7, 1},    {0x1FF8, 0x1FF9, -128, 1},  {0x1FFA, 0x1FFB, -126, 1},
    {0x1FFC, 0x1FFC, -9, 1},    {0x2126, 0x2126, -7517, 1}, {0x212A, 0x212A, -8383, 1},
    {0x212B, 0x212B, -8262, 1}, {0xFF21, 0xFF3A, 32, 1},
};

}  // namespace

// One character always gives one character, so Fold can replace letters in place and its byte ends
// still match, even where the folded letter has another UTF-8 length.
char32_t SimpleCaseFold(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  // The last run that starts at or before c.
  const FoldRun* run = std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), c,
                                        [](char32_t x, const FoldRun& r) { return x < r.First; });
  // Reached for 0x80 to 0xB4, which lie before the first run; stepping back from there would leave
  // the table.
  if (run == std::begin(kFoldRuns)) return c;
  --run;
  // The run found may end before c, as for 0x03A2 behind 0x0391 to 0x03A1, or c may be the
  // lower-case half of a pair: 0x0101 - 0x0100 = 1 is no multiple of 2.
  if (c > run->Last || (c - run->First) % static_cast<char32_t>(run->Step) != 0) return c;
  return static_cast<char32_t>(static_cast<long>(c) + run->Delta);
}

}  // namespace host
