/*
 * Changes the text and selection together, storing the new state before raising events so that
 * handlers read consistent values.
 */
#include <zelkit/frame/text_model.h>

#include <algorithm>

namespace zelkit {

void TextModel::setText(const QString& text) {
    const bool changed = text != text_;
    text_ = text;
    selStart_ = 0;
    selLength_ = 0;
    if (changed) Change();
    SelectionChanged();
}

void TextModel::setLocked(bool locked) {
    locked_ = locked;
    SelectionChanged();
}

void TextModel::setSelStart(int start) {
    selStart_ = std::clamp(start, 0, int(text_.size()));
    selLength_ = 0;
    SelectionChanged();
}

void TextModel::setSelLength(int length) {
    // The upper bound cannot go below 0, because the setters keep selStart_ within the text. With
    // 10 characters and a start of 7, a length of 5 becomes 3.
    selLength_ = std::clamp(length, 0, int(text_.size()) - selStart_);
    SelectionChanged();
}

void TextModel::setSelText(const QString& text) {
    const QString before = text_;
    text_.replace(selStart_, selLength_, text);
    selStart_ += int(text.size());
    selLength_ = 0;
    if (text_ != before) Change();
    SelectionChanged();
}

}  // namespace zelkit
