#pragma once

#include <QString>

namespace zelkit {

class ListModel;
class TextModel;

// One random variant of `text` written in spin syntax ("{good|fine} day").
//
// Each pass takes the group from the first "{" to the first "}" of the current
// text, splits its body at "|" and CR LF (empty options dropped), shuffles the
// options and takes the first, and replaces every occurrence of that group
// (ignoring case) by the choice. Braces inside a choice are met by later passes.
// A text without "{" comes back unchanged; malformed text (an unclosed "{", a
// "}" before the first "{", a group with no option) gives "".
//
// Where the braces alternate, the text is read once into its groups (the last
// text read is kept, as hosts spin one text many times) and each distinct
// group is chosen once, with the very draws the passes make; only where an
// option holds a brace do the passes rewrite the text (see SpinPlan).
//
// `txtTemp` and `lstTemp` are the caller's scratch storage for one group's body
// and options; they are left as the last pass leaves them.
//
// Work limit: a group read once counts one step per character of the group
// and 256 per "|" or line break in it (shuffling huge option lists is slow),
// and the reading one step per brace and one per 32 characters. A pass counts
// one step per "{" and "}" left in the text, one per character of its group,
// 256 per "|" or line break in its group, one per character compared while
// looking for other occurrences of the group, and one per 32 characters from
// its group to the end of the text, so passes grow with the square of the
// groups they rewrite. A step is about a nanosecond. Once the count of a call
// goes above kSpinStepLimit, SpinText raises Error 5 (invalid procedure call
// or argument) instead of spinning on. That caps a call at about a third of a
// second: the limit lies near 12000 nested braces, 11500 distinct groups left
// to the passes or 1.2 million options in one group, while hundreds of
// thousands of groups read once stay well within it. Texts within the limit
// give exactly the variants they gave without it.
inline constexpr qint64 kSpinStepLimit = 300'000'000;
QString SpinText(const QString& text, TextModel& txtTemp, ListModel& lstTemp);

// SpinText for a caller that never reads `txtTemp` and `lstTemp` nor handles
// their events, as they only serve the passes as working storage: the same
// variants from the same draws, but where no pass runs the models are left
// untouched instead of being filled with the last group's shuffle.
QString SpinTextScratchUnread(const QString& text, TextModel& txtTemp, ListModel& lstTemp);

}  // namespace zelkit
