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
// `txtTemp` and `lstTemp` are the caller's scratch storage for one group's body
// and options; their contents are replaced on every pass.
//
// Work limit: every pass goes over the rest of the text, so the work grows
// with the square of the number of groups. Each pass counts one step per "{"
// and "}" left in the text, one per character of its group, 256 per "|" or
// line break in its group (shuffling huge option lists is slow), one per
// character compared while looking for other occurrences of the group, and one
// per 32 characters from its group to the end of the text; a step is about a
// nanosecond. Once the count of a call goes above kSpinStepLimit, SpinText
// raises Error 5 (invalid procedure call or argument) instead of spinning on.
// That caps a call at about a third of a second (0.2 to 0.45 s in the shapes
// tried): the limit lies near 12000 nested braces, 11500 distinct groups such
// as {a1|b1} or 1.2 million options in one group, while a template of
// 10000 groups in 540 KB needs about two thirds of it and one of a few
// thousand groups a small share. Texts within the limit give exactly the
// variants they gave without it.
inline constexpr qint64 kSpinStepLimit = 300'000'000;
QString SpinText(const QString& text, TextModel& txtTemp, ListModel& lstTemp);

}  // namespace zelkit
