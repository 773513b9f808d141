// The string table: the texts of the three languages, keyed by id. The English
// text of id N has its Portuguese (BR) text at N + 900 and its Polish text at
// N + 1800. The table is resources/strings.txt, built into the program.
#pragma once

#include <optional>
#include <string>

namespace taleron {

// The raw entry of a table id, if the table has one.
std::optional<std::string> StringTableEntry(int id);

// The entry of English id N in the current language (N + LanguageOffset), if
// the current language is a translation and has that entry. Only the offsets
// 900 and 1800 select a translation; any other offset reads English.
std::optional<std::string> LanguageEntry(int id);

// The text of English id N in the current language (entry N + LanguageOffset).
// A language without that entry shows the English text of N; an id without any
// entry gives an empty text.
std::string ResText(int id);
// The same in the language of an offset (0, 900 or 1800), whichever language
// is current: for sizing a control to the longest of its texts.
std::string ResTextIn(int id, int languageOffset);

// The id a window keeps in a control's property text: its leading number
// (leading blanks skipped, a fraction rounded to the even neighbour). Only a
// result of 1 or more is an id; anything else gives 0 ("&File", "-", "").
int TextIdOf(const std::string& property);

}  // namespace taleron
