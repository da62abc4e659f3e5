#pragma once

#include <QString>
#include <vector>

#include <zelkit/spin/spin_engine_p.h>

namespace zelkit {

// The pass-by-pass algorithm: each pass takes the group from the first "{" to
// the first "}", shuffles its options in the scratch storage and replaces
// every occurrence of the group (ignoring case) by the first. The places of
// the braces are kept up to date as each pass rewrites the text, so that a
// pass looks only at braces and never searches the text itself.
class SpinPasses {
  public:
    explicit SpinPasses(QString text);

    const QString& text() const { return text_; }
    // No "{" left: the text is the variant.
    bool done() const { return opens_.empty(); }
    // The first "}" does not close the first "{": the variant is "".
    bool malformed() const { return closes_.empty() || closes_.front() < opens_.front(); }
    // Whether the braces alternate from the first "{" on, so that no option
    // holds a brace any more and the plan can finish the text.
    bool bracesAlternate() const;

    // One pass; `steps` grows by its work (see kSpinStepLimit), checked
    // against the limit on the way.
    void pass(TextModel& txtTemp, ListModel& lstTemp, qint64& steps);

  private:
    qint64 replaceGroup(const QString& group, const QString& choice);
    qint64 passSteps(qsizetype open, qsizetype close) const;

    QString text_;
    std::vector<qsizetype> opens_;   // every "{", in order
    std::vector<qsizetype> closes_;  // every "}", in order
    // Storage reused from pass to pass.
    std::vector<qsizetype> newOpens_, newCloses_, matches_, choiceOpens_;
};

// Raised past the step limit; not a zelkit::Error, so that it passes the
// result-on-error rule that turns malformed text into "".
struct StepLimitReached {};

inline void addSteps(qint64& steps, qint64 more) {
    steps += more;
    if (steps > kSpinStepLimit) throw StepLimitReached{};
}

}  // namespace zelkit
