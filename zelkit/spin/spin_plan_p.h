#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace zelkit {

// A spin text read once into its groups, for texts whose braces let every
// group be chosen without rewriting the text pass after pass.
//
// The pass-by-pass algorithm takes the group from the first "{" to the first
// "}" and replaces every occurrence of it (ignoring case) by one shuffled
// option. While the braces alternate ("{" "}" "{" "}" ...), each group is a
// flat "{...}" with no brace in its options, so the passes just choose once
// for each distinct group (ignoring case), in the order the groups first
// appear, and every occurrence takes that choice. Where a "{" follows a "{"
// before any "}" (an option holding a brace), or a stray "}" comes before a
// "{", the flat prefix ends; the groups
// of that prefix that also occur in the rest (where replacing them changes
// what later passes see) and everything after them are left to the passes.
struct SpinPlan {
    // Places in the text, in 32 bits: a plan is made only for texts shorter
    // than 2^31 units, and the options of a long template are read once per
    // variant, so their size is what a variant costs in memory traffic.
    struct Range {
        int32_t start = 0, size = 0;
    };
    static Range range(qsizetype start, qsizetype size) { return {int32_t(start), int32_t(size)}; }
    // One distinct group, at its first occurrence.
    struct Group {
        Range text;           // "{" body "}"
        int firstOption = 0;  // its non-empty options, in order, in `options`
        int optionCount = 0;
        qint64 steps = 0;  // its share of the work limit
    };
    // A run of text before an occurrence of group `group` (-1: the text's end).
    struct Piece {
        Range literal;
        int group = -1;
    };
    enum class End {
        Text,    // every group chosen: the text with the choices
        Empty,   // malformed once the groups are chosen: ""
        Passes,  // the rest needs the passes
    };

    QString source;
    std::vector<Group> groups;
    std::vector<Range> options;  // the options of every group, group after group
    // The shuffles make one swap per option. Beside each option: its group's
    // option count (the size of the list its swap shuffles) and whether it is
    // its group's first.
    std::vector<int32_t> swapSizes;
    std::vector<uint8_t> swapStartsGroup;
    // The text's units with kSlack more, for copies in blocks of kSlack.
    static constexpr qsizetype kSlack = 16;
    std::vector<char16_t> units;
    std::vector<Piece> pieces;  // up to restStart
    // Groups chosen here; the first group past them needs the passes.
    int chosenHere = 0;
    qsizetype restStart = 0;  // what follows the flat prefix
    End end = End::Text;
    qint64 baseSteps = 0;  // walking the braces and building the result
    // The groups of [0, chosenHere) before the first without an option (the
    // lead), their share of the work limit, and the ends of the runs of them
    // whose swaps are drawn in one call (some thousands of options each).
    int lead = 0;
    qint64 leadSteps = 0;
    std::vector<int> leadRunEnds;
    // The lead's groups in windows of at most 16 swaps and 16 groups, each
    // run's windows after the run's (see spin_first_p.h): the first options of
    // a window's groups are followed side by side.
    struct Window {
        int firstGroup = 0, groups = 0;
        int steps = 0;      // the most options of its groups
        int firstSwap = 0;  // the option of its first swap
        int indexes = -1;   // where its lanes' places start in windowPlaces; -1: one large group
    };
    std::vector<Window> windows;
    std::vector<int> leadRunWindowEnds;  // beside leadRunEnds
    std::vector<uint8_t> windowPlaces;
    // No variant the pieces make is longer: the literals and each group's
    // longest option.
    qsizetype variantBound = 0;
    // What the scratch storage holds after choosing the last group (filled
    // when the plan chooses every group).
    QString lastLines;
    QStringList lastOptions;

    // The scratch contents of group `g`: its body with "|" as CR LF, an option.
    QString bodyLines(int g) const;
    QString option(int g, int i) const;
    Range optionRange(int g, int i) const {
        return options[size_t(groups[size_t(g)].firstOption + i)];
    }
};

// Reads `text` into a plan.
SpinPlan makeSpinPlan(const QString& text);

// Whether the braces of `opens` and `closes` (every "{" and "}" of a text, in
// order) from the first "{" on alternate up to the end or a malformation, so
// that the plan needs no pass.
bool bracesAlternate(const std::vector<qsizetype>& opens, const std::vector<qsizetype>& closes);

}  // namespace zelkit
