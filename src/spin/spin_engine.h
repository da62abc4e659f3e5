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
QString SpinText(const QString& text, TextModel& txtTemp, ListModel& lstTemp);

}  // namespace zelkit
